/*
 * Finds type definitions in C++ text without a compiler. Tokenize turns the text into name,
 * literal and punctuation tokens with their line numbers, dropping comments and preprocessor
 * lines. Parser walks those tokens once, keeping a stack of brace scopes. A namespace or type
 * brace pushes a scope with its name, and any other brace pushes an unnamed scope whose contents
 * cannot be named from outside, so types in function bodies or anonymous namespaces are never
 * recorded. RepeatedTypes runs this on each file and groups the definitions by their name without
 * namespaces.
 */
#include "TypeNames.h"

#include <cctype>

namespace {

// Numbers are Text too, so literal contents and digits can never match a keyword or a brace.
enum class Kind { Name, Text, Punct };

struct Token {
    Kind kind;
    std::string text;
    int line;
};

bool IsNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Names, string and character literals (as one Text token each) and punctuation, with
// comments and preprocessor lines left out.
std::vector<Token> Tokenize(const std::string& s)
{
    std::vector<Token> tokens;
    int line = 1;
    // Stays true until the first non-blank character of a line, so "#" starts a directive only
    // there.
    bool lineStart = true;
    std::size_t i = 0;
    const std::size_t n = s.size();
    // Counts the newlines it passes, so tokens after multi-line comments or raw strings keep their
    // true line.
    auto skipTo = [&](std::size_t end) {
        for (; i < end && i < n; ++i)
            if (s[i] == '\n')
                ++line;
    };
    while (i < n) {
        const char c = s[i];
        if (c == '\n') {
            ++line, ++i;
            lineStart = true;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (c == '#' && lineStart) {  // a directive, with its continued lines
            while (i < n && s[i] != '\n') {
                // A backslash before a newline continues the directive; that newline is counted
                // and stepped over so the loop does not stop on it.
                if (s[i] == '\\' && i + 1 < n && s[i + 1] == '\n')
                    ++i, ++line;
                ++i;
            }
            continue;
        }
        lineStart = false;
        if (s.compare(i, 2, "//") == 0) {
            i = s.find('\n', i);
            if (i == std::string::npos)
                i = n;
            continue;
        }
        if (s.compare(i, 2, "/*") == 0) {
            const std::size_t end = s.find("*/", i + 2);
            skipTo(end == std::string::npos ? n : end + 2);
            continue;
        }
        if (IsNameChar(c)) {
            const std::size_t start = i;
            // A word that starts with a digit is a number and may hold '.' and digit separators,
            // so 1'000 stays one token and does not open a character literal.
            const bool number = std::isdigit(static_cast<unsigned char>(c));
            while (i < n && (IsNameChar(s[i]) || (number && (s[i] == '.' || s[i] == '\''))))
                ++i;
            std::string word = s.substr(start, i - start);
            // A word ending in R right before '"' opens a raw string. The delimiter is the text
            // between the quote and '(', so R"x( ... )x" ends at )x". The whole body is skipped,
            // so any braces or quotes inside are ignored.
            if (!number && i < n && s[i] == '"' && !word.empty() && word.back() == 'R') {  // raw string
                const std::size_t open = s.find('(', i);
                const std::string close = ")" + s.substr(i + 1, open - i - 1) + "\"";
                const std::size_t end = s.find(close, open);
                const int at = line;
                skipTo(end == std::string::npos ? n : end + close.size());
                tokens.push_back({Kind::Text, {}, at});
                continue;
            }
            tokens.push_back({number ? Kind::Text : Kind::Name, std::move(word), line});
            continue;
        }
        if (c == '"' || c == '\'') {
            const int at = line;
            ++i;
            // Steps over escaped characters and stops at a newline, so an unclosed literal cannot
            // swallow the following lines.
            while (i < n && s[i] != c && s[i] != '\n')
                i += s[i] == '\\' ? 2 : 1;
            ++i;
            tokens.push_back({Kind::Text, {}, at});
            continue;
        }
        // "::" is one token so QualifiedName can join names; a single ':' is left to mark a base
        // clause.
        if (s.compare(i, 2, "::") == 0) {
            tokens.push_back({Kind::Punct, "::", line});
            i += 2;
            continue;
        }
        tokens.push_back({Kind::Punct, std::string(1, c), line});
        ++i;
    }
    return tokens;
}

struct Scope {
    std::string name;  // a namespace or class name; empty for other braces
    bool named;        // its types can be named from other files
    // Qualified leaves namespace names out when it builds the unscoped name.
    bool isNamespace = false;
};

class Parser {
public:
    explicit Parser(std::vector<Token> tokens) : t_(std::move(tokens)) {}

    std::vector<TypeDefinition> Run()
    {
        // The file scope counts as named, so top-level types are recorded.
        scopes_.push_back({{}, true});
        while (i_ < t_.size()) {
            const Token& tok = t_[i_];
            if (Is(i_, "namespace"))
                Namespace();
            else if (Is(i_, "enum"))
                TypeHead(i_ + (Is(i_ + 1, "class") || Is(i_ + 1, "struct") ? 2 : 1));
            else if (Is(i_, "class") || Is(i_, "struct") || Is(i_, "union"))
                TypeHead(i_ + 1);
            else if (Is(i_, "extern") && At(i_ + 1).kind == Kind::Text && Is(i_ + 2, "{"))
                Push(i_ + 2, {{}, Top().named});  // extern "C" { ... }
            else if (tok.text == "{" && tok.kind == Kind::Punct)
                Push(i_, {{}, false});
            else if (tok.text == "}" && tok.kind == Kind::Punct) {
                // The file scope is never popped, so a stray closing brace cannot empty the stack.
                if (scopes_.size() > 1)
                    scopes_.pop_back();
                ++i_;
            } else
                ++i_;
        }
        return found_;
    }

private:
    const Token& At(std::size_t k) const
    {
        // Past the end, At returns an empty punctuation token, so look-ahead needs no bounds
        // checks.
        static const Token end{Kind::Punct, {}, 0};
        return k < t_.size() ? t_[k] : end;
    }
    bool Is(std::size_t k, const char* text) const { return At(k).kind != Kind::Text && At(k).text == text; }
    const Scope& Top() const { return scopes_.back(); }

    void Push(std::size_t brace, Scope scope)
    {
        scopes_.push_back(std::move(scope));
        i_ = brace + 1;
    }

    std::string Qualified(const std::string& name, bool withNamespaces = true) const
    {
        std::string q;
        for (const Scope& s : scopes_)
            if (!s.name.empty() && (withNamespaces || !s.isNamespace))
                q += s.name + "::";
        return q + name;
    }

    // "a::b::C" from k on; k ends past it.
    std::string QualifiedName(std::size_t& k) const
    {
        std::string name;
        // "final" and "inline" never join a name: "namespace a::inline b" gives "a::b".
        while (At(k).kind == Kind::Name && !Is(k, "final") && !Is(k, "inline")) {
            name += At(k).text;
            if (!Is(k + 1, "::"))
                return ++k, name;
            name += "::";
            k += 2;
            if (Is(k, "inline"))
                ++k;
        }
        return name;
    }

    void Namespace()
    {
        std::size_t k = i_ + 1;
        const std::string name = QualifiedName(k);
        // For "namespace m = a::b;" the scan stops at "=" and carries on after the name.
        if (!Is(k, "{")) {  // an alias or "using namespace"
            i_ = k;
            return;
        }
        // An anonymous namespace has an empty name, so it and everything nested in it are unnamed.
        Push(k, {name, Top().named && !name.empty(), true});
    }

    // After class/struct/union/enum: a definition when the name (after attributes and
    // export macros) is followed by "{", a base clause or "final".
    void TypeHead(std::size_t k)
    {
        std::string name;
        for (;;) {
            if (Is(k, "[") && Is(k + 1, "[")) {  // [[attributes]]
                while (k < t_.size() && !(Is(k, "]") && Is(k + 1, "]")))
                    ++k;
                k += 2;
            } else if (Is(k, "alignas") && Is(k + 1, "(")) {
                k = PastParens(k + 1);
            } else if (At(k).kind == Kind::Name && !Is(k, "final")) {
                // In "class Q_DECL_EXPORT A", the macro is read as a name first and then replaced
                // by A.
                name = QualifiedName(k);  // a later name wins over an export macro
            } else
                break;
        }
        if (Is(k, "final"))
            ++k;
        // Skips to the brace or the semicolon, passing over any template arguments in the base
        // clause.
        if (Is(k, ":"))  // base clause, or an enum's underlying type
            while (k < t_.size() && !Is(k, "{") && !Is(k, ";"))
                ++k;
        // Declarations, elaborated types such as "struct F* p", and specialisations that stop at
        // "<" all land here. Scanning resumes at k, or one token on, so the loop always advances;
        // a specialisation's body then becomes an unnamed scope.
        if (!Is(k, "{")) {
            i_ = k > i_ ? k : i_ + 1;
            return;
        }
        // Records a type only when its scope is named and the type has a name. An unnamed type
        // still pushes a scope, and that scope hides its contents.
        const bool named = Top().named && !name.empty();
        if (named)
            found_.push_back({Qualified(name), Qualified(name, false), At(i_).line});
        Push(k, {name, named});
    }

    std::size_t PastParens(std::size_t k) const
    {
        int depth = 0;
        for (; k < t_.size(); ++k) {
            if (Is(k, "("))
                ++depth;
            else if (Is(k, ")") && --depth == 0)
                return k + 1;
        }
        return k;
    }

    std::vector<Token> t_;
    std::size_t i_ = 0;
    std::vector<Scope> scopes_;
    std::vector<TypeDefinition> found_;
};

}  // namespace

std::vector<TypeDefinition> TypeDefinitions(const std::string& source)
{
    return Parser(Tokenize(source)).Run();
}

std::map<std::string, std::vector<std::string>> RepeatedTypes(const std::map<std::string, std::string>& sourcesByFile)
{
    // Keyed by unscoped name; places follow the map's file-name order.
    std::map<std::string, std::vector<std::string>> places;
    for (const auto& [file, source] : sourcesByFile)
        for (const TypeDefinition& d : TypeDefinitions(source))
            places[d.unscoped].push_back(file + ":" + std::to_string(d.line));
    std::map<std::string, std::vector<std::string>> repeated;
    for (auto& [name, where] : places)
        if (where.size() > 1)
            repeated[name] = std::move(where);
    return repeated;
}
