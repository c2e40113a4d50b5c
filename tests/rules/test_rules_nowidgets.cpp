// The rules libraries alone: no widget library is linked or loaded.
#include "admin/UserRules.h"
#include "core/GoodsCatalog.h"
#include "goods/Dict.h"
#include "pos/SaleRules.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

// Calls one function from each rules library, then reads this process's memory map to check that
// no Qt Widgets library was ever loaded.
TEST(RulesWithoutWidgets, EachLibraryAnswersAndNoWidgetLibraryIsLoaded)
{
    // With the flag set, the expected total is the line's second price, 9.25.
    EXPECT_DOUBLE_EQ(SaleTotal({SaleLine{1, QStringLiteral("a"), QStringLiteral("40"), 10.5, 9.25}}, true), 9.25);
    EXPECT_EQ(DictAppend(QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("a/b"));
    EXPECT_EQ(LoginNameOf(QStringLiteral(" Bob ")), QStringLiteral("bob"));
    EXPECT_TRUE(GoodsListSql().contains(QStringLiteral("tGoods")));

    std::ifstream maps("/proc/self/maps");
    ASSERT_TRUE(maps.is_open());
    std::string line;
    bool core = false;
    while (std::getline(maps, line)) {
        EXPECT_EQ(line.find("libQt6Widgets"), std::string::npos) << line;
        // Finding the Qt Core library proves the map lists Qt libraries at all.
        core = core || line.find("libQt6Core") != std::string::npos;
    }
    // Without this check, an empty or unreadable map would pass the Widgets test vacuously.
    EXPECT_TRUE(core);  // the maps do name the Qt libraries
}
