// The commands of the command-interpreter stand-in. Each returns the exit
// status: 0 when it did its work.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/drives/drive_map.h"

namespace qiracmd {

using dos::posix::DriveMap;
using dos::posix::ResolvedPath;
namespace fs = std::filesystem;

// DOS's copy of one file to a directory or to a file.
int copyCommand(const DriveMap& drives, const std::vector<std::string>& arguments);

// Whether the file is a self-extracting module: a DOS program (whose
// archive lies behind it) or a bare ZIP archive, whole or damaged.
bool isModuleProgram(const fs::path& file);

// Unpacks the module's archive into the directory named by the first
// argument, all or nothing; a failure says what is wrong with the module.
int runModuleProgram(const DriveMap& drives, const fs::path& module, const std::vector<std::string>& arguments);

// The program a command word names: in the current directory of the current
// drive unless it carries a path, with or without .EXE or .COM, without
// regard to case.
std::optional<fs::path> findProgram(const DriveMap& drives, const std::string& word);
// Runs a host executable with the arguments; returns only when it could
// not be started.
int runHostProgram(const fs::path& program, const std::vector<std::string>& arguments);

// Messages in DOS's words.
void sayError(const std::string& text);  // a line on the standard error
void say(const std::string& text);       // a line on the standard output

}  // namespace qiracmd
