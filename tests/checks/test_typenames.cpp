/*
 * Tests the type scanner on short sources covering definitions, declarations, scopes, literals,
 * comments and directives. It then checks RepeatedTypes on a small set of files, and finally on
 * the program's own .h and .cpp files, so a type name defined twice anywhere makes the test fail.
 */
#include "TypeNames.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace {

// Joins the qualified names with commas, in the order they are found.
std::string Names(const std::string& source)
{
    std::string names;
    for (const TypeDefinition& d : TypeDefinitions(source))
        names += (names.empty() ? "" : ",") + d.name;
    return names;
}

TEST(TypeNames, DefinitionsWithLinkageByQualifiedName)
{
    // Each source mixes constructs that must be found with ones that must not. Forward and
    // elaborated declarations, friends, opaque and anonymous enums, and specialisations are not
    // definitions. Local, lambda and anonymous-namespace types are hidden.
    const std::pair<const char*, const char*> cases[] = {
        {"struct A {}; class B final : public std::pair<int, int> {}; union U { int x; };", "A,B,U"},
        {"namespace n { struct A { struct B {}; void f() {} }; } struct n::A::C {};", "n::A,n::A::B,n::A::C"},
        {"namespace a::b { class C {}; } namespace m = a::b; using namespace a;", "a::b::C"},
        {"namespace { struct Hidden { struct Inner {}; }; } struct Shown {};", "Shown"},
        {"void f() { struct Local {}; auto g = [] { struct L2 {}; }; } struct After {};", "After"},
        {"struct A; class B; template <class T, typename U = int> struct C; struct E e; void f(struct F* p);", ""},
        {"template <class T> struct G { T t; }; friend class H;", "G"},
        {"enum class E : int { A }; enum F { B }; enum class G : int; enum { C };", "E,F"},
        {"class Q_DECL_EXPORT A {}; struct [[nodiscard]] B {}; struct alignas(8) C {};", "A,B,C"},
        {"template <> struct std::hash<Foo> { int operator()() const { return 0; } };", ""},
        {"extern \"C\" { struct K {}; }", "K"},
        {"// struct X {}\n/* struct Y {} */ const char* s = \"struct Z {\"; char q = '{';\n"
         "auto r = R\"x(struct W { \")x\"; int big = 1'000;\n"
         "#define M struct V { \\\n struct T {\nstruct Real {};",
         "Real"},
    };
    for (const auto& [source, names] : cases)
        EXPECT_EQ(Names(source), names) << source;

    const std::vector<TypeDefinition> d = TypeDefinitions("/* a\nb */\n#if X\n#endif\nstruct S {\n};\n");
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].line, 5);
}

TEST(TypeNames, ARepeatedNameIsReportedWithItsPlaces)
{
    // Receipt is hidden in both files, and the GoodsItem inside f is local. pos::GoodsItem counts
    // as GoodsItem. db::Error and safefile::Error are one name. Recordset::Impl stays distinct
    // because Connection only declares its Impl.
    const std::map<std::string, std::string> files = {
        {"goods/Stock.h", "struct GoodsItem {\n  qint64 id;\n};\nstruct Receipt {};"},
        {"pos/PosData.h", "namespace {\nstruct Receipt {};\n}\n\nstruct GoodsItem { SaleLine line; };"},
        {"pos/Other.cpp", "namespace pos { struct GoodsItem {}; }\nvoid f() { struct GoodsItem {}; }"},
        // One name in two namespaces is still one name; a class's own member types are not.
        {"db/Database.h", "namespace db { class Error {}; class Connection { struct Impl; }; }"},
        {"file/SafeFile.h", "namespace safefile {\nclass Error {};\n}\nnamespace db { struct Recordset::Impl {}; }"},
    };
    const auto repeated = RepeatedTypes(files);
    // Places are listed in file-name order, so pos/Other.cpp comes before pos/PosData.h.
    EXPECT_EQ(repeated, (std::map<std::string, std::vector<std::string>>{
                            {"Error", {"db/Database.h:1", "file/SafeFile.h:2"}},
                            {"GoodsItem", {"goods/Stock.h:1", "pos/Other.cpp:1", "pos/PosData.h:5"}},
                        }));
}

// One name, one type: no class, struct, union or enum of the program is defined twice.
TEST(TypeNames, TheProgramDefinesEachTypeOnce)
{
    namespace fs = std::filesystem;
    // The root comes from the KV_SOURCE_DIR macro.
    const fs::path root = KV_SOURCE_DIR;
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
            continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        files[fs::relative(entry.path(), root).string()] = text.str();
    }
    // Guards against a wrong root that finds few files and passes with nothing to check.
    ASSERT_GT(files.size(), 50u) << root;
    std::string report;
    for (const auto& [name, places] : RepeatedTypes(files)) {
        report += name + ":";
        for (const std::string& p : places)
            report += " " + p;
        report += "\n";
    }
    // The report gives one line for each repeated name, listing its places.
    EXPECT_EQ(report, "") << "types defined more than once";
}

}  // namespace
