// Named design values of a control, as a window stores them. Keys are matched without
// regard to letter case; values are QVariants (numbers, text, bool, QFont).
#pragma once

#include <QFont>
#include <QHash>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>

namespace pb {

class PropertyBag {
public:
    void Write(const QString& key, const QVariant& value);
    bool Contains(const QString& key) const;
    // The stored value, or an invalid QVariant when the key is missing.
    QVariant Read(const QString& key) const;
    int Count() const { return static_cast<int>(values_.size()); }

    // Typed reads: a missing key gives the default; a stored value that cannot be
    // converted gives nullopt. Numbers round half to even and must fit 32 bits.
    std::optional<std::int32_t> ReadInt(const QString& key, std::int32_t def) const;
    std::optional<bool> ReadBool(const QString& key, bool def) const;
    std::optional<QString> ReadText(const QString& key, const QString& def) const;
    std::optional<QFont> ReadFont(const QString& key, const QFont& def) const;

private:
    QHash<QString, QVariant> values_;  // keys case-folded
};

}  // namespace pb
