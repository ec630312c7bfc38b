#pragma once
// A command-line program's arguments and standard streams.

#include <string>
#include <vector>

namespace kva::platform {

/// The program's arguments after its name, as UTF-8. On Windows they are
/// taken from the wide command line: the narrow argv holds them in the code
/// page, where a name such as 堃 that it cannot hold has become "?".
std::vector<std::string> programArguments(int argc, char** argv);

/// Prepares standard input, output and error for a program that writes bytes
/// and UTF-8 text: on Windows the streams stop turning LF into CR LF (a
/// document written to standard output keeps its exact bytes), and a console
/// shows UTF-8 text as UTF-8 (its code page is put back when the program
/// ends). On POSIX systems a closed pipe and the file size limit no longer end
/// the program by a signal: the write fails and the program reports it.
void prepareStandardStreams();

}  // namespace kva::platform
