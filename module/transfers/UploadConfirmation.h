#pragma once

#include <string>

namespace tonarch {

class ModuleLink;

// Whether the module took a message that it answers with nothing (a setup, arp, tuning or bank
// map dump, a preset section, a copy or the randomising of the edit buffer): the module answers a
// read only after what was sent before it, so once a read's reply is in, an error reply about the
// upload has come too. False with the reason when the read went unanswered or an error reply came.
bool ModuleTookUpload(ModuleLink& link, std::string& reason);

// The same, telling a refusal (an error reply) from a read that went unanswered: a message the
// module refused is not worth sending again as it is, an unanswered read may be a lost reply.
enum class UploadTaken { kTaken, kRefused, kUnanswered };
UploadTaken HowModuleTookUpload(ModuleLink& link, std::string& reason);

// Error replies that came before now answer messages sent earlier: forgotten before a message
// the module answers with nothing goes out, so that ModuleTookUpload after it tells only how the
// module took that message.
void ForgetEarlierErrors(ModuleLink& link);

// After a read of the caller's own that the module answered: false with the reason when an
// error reply came before that answer.
bool NoErrorReplyCame(ModuleLink& link, std::string& reason);

}  // namespace tonarch
