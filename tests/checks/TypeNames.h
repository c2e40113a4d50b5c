// The types a C++ source defines with linkage: classes, structs, unions and enums at
// namespace or class scope, by their qualified names and by their names without the
// namespaces around them. Types in anonymous namespaces and
// in function bodies are left out: no other file can name them.
#pragma once

#include <map>
#include <string>
#include <vector>

struct TypeDefinition {
    std::string name;      // qualified, "a::B::C"
    std::string unscoped;  // without the namespaces around it: "B::C" when a is one
    int line = 0;
};

std::vector<TypeDefinition> TypeDefinitions(const std::string& source);

// Names defined more than once, each with its places ("file:line"). Namespaces do not
// make two names: a::Error and b::Error are one name defined twice.
std::map<std::string, std::vector<std::string>> RepeatedTypes(
    const std::map<std::string, std::string>& sourcesByFile);
