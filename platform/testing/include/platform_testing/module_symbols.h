// What a built shared library shows the loader: the symbols it exports, and whether it
// brings code that runs when it is loaded (constructors of its own code, or processor
// dispatch set up at load time).
#pragma once

#include <set>
#include <string>

std::set<std::string> ExportedSymbols(const std::string& library);
bool HasLoadTimeInitialisers(const std::string& library);
