#pragma once

#include <string>

namespace tonarch {

class ModuleLink;

// Whether the module took a message that it answers with nothing (a setup, arp, tuning or bank
// map dump, a preset section): the module answers a read only after what was sent before it,
// so once a read's reply is in, an error reply about the upload has come too. False with the
// reason when the read went unanswered or an error reply came.
bool ModuleTookUpload(ModuleLink& link, std::string& reason);

}  // namespace tonarch
