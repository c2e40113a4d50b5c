// The types a C++ source defines with linkage: classes, structs, unions and enums at
// namespace or class scope, by their qualified names. Types in anonymous namespaces and
// in function bodies are left out: no other file can name them.
#pragma once

#include <map>
#include <string>
#include <vector>

struct TypeDefinition {
    std::string name;  // qualified, "a::B::C"
    int line = 0;
};

std::vector<TypeDefinition> TypeDefinitions(const std::string& source);

// Names defined more than once, each with its places ("file:line").
std::map<std::string, std::vector<std::string>> RepeatedTypes(
    const std::map<std::string, std::string>& sourcesByFile);
