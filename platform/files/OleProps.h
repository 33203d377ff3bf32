#pragma once

#include <string>

namespace tonarch {

// The title and comments kept with a saved file, as the desktop's file properties show them:
// extended user attributes in UTF-8 (title "user.dublincore.title", comments
// "user.xdg.comment"); writing also records the author (the full name of the user's account,
// left out when it has none) and the application. A file system without user attributes keeps
// none of them: reading gives empty texts, and writing reports that nothing was kept.
struct OleProps {
    std::string title;
    std::string comment;
};

// Reads the title and comments of the open file fd; missing ones are empty.
OleProps ReadOleProps(int fd);
// Writes them to the open file fd; false when the file system keeps no user attributes.
bool WriteOleProps(int fd, const OleProps& props);

// The full name of the user's account (its first comma-separated field); empty when unknown.
std::string AccountFullName();

}  // namespace tonarch
