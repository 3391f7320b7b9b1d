// What each of our programs does first, and how it shows a text it was given
// on a terminal.
#pragma once
#include <string>
#include <vector>

// Opens /dev/null on any of the standard descriptors 0, 1 and 2 that is
// closed, so that no file the program opens later (a display connection, a
// profile) takes one of their numbers and gets written to as stderr.
void KeepStandardStreamsOpen();

// The text with every control character shown as '?', for echoing a value
// the user gave in a message.
std::string Printable(const std::string& text);

// The program's arguments, argv[0] first, in UTF-8. On Windows they come from
// the wide command line: the narrow one the runtime gives has every character
// outside the code page turned into a look-alike ("/\u015B" into "/s").
std::vector<std::string> ProgramArguments(int argc, char** argv);
