#pragma once

#include <string>

#include "host/core/KeyHandlerRegistry.h"

namespace host {

// What --help says after the options: the window's keys (from the registry, so a tool that adds
// a key shows up), the data folder in use by default, where the script language is described
// and what the exit codes mean.
std::string hostHelpDetails(const KeyHandlerRegistry& keys, const std::string& defaultDataDir);

// The script language's reference: the repository's docs/automation.md.
std::string automationDocPath();

}  // namespace host
