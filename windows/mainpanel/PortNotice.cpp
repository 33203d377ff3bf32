/*
 * Builds the main window's one-line notice about configured MIDI ports that are missing. The
 * module's ports take priority, and the gone flag chooses between "gone" and "not there" wording.
 * Other ports are named only when no module port is missing. Singular or plural words follow each
 * list's size.
 */
#include "windows/mainpanel/PortNotice.h"

#include <vector>

#include "platform/text/Format.h"

namespace tonarch {

namespace {

// "'A'", "'A' and 'B'", "'A', 'B' and 'C'".
std::string QuotedNames(const std::vector<std::string>& names) {
    // An empty list gives an empty string; two names are joined by " and ".
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            text += i + 1 == names.size() ? " and " : ", ";
        }
        text += "'" + names[i] + "'";
    }
    return text;
}

}  // namespace

std::string PortNotice::PortNoticeText(const MissingPorts& missing) {
    const bool several = missing.module.size() > 1;
    // The gone flag is read only when a module port is missing.
    if (!missing.module.empty() && missing.gone) {
        return Format("MIDI port%s %s %s gone: Tonarch connects again when %s back.",
                      several ? "s" : "", QuotedNames(missing.module), several ? "are" : "is",
                      several ? "they are" : "it is");
    }
    if (!missing.module.empty()) {
        return Format("MIDI port%s %s %s not there: Tonarch connects when %s plugged in.",
                      several ? "s" : "", QuotedNames(missing.module), several ? "are" : "is",
                      several ? "they are" : "it is");
    }
    if (!missing.others.empty()) {
        const bool othersSeveral = missing.others.size() > 1;
        return Format("MIDI port%s %s %s not there.", othersSeveral ? "s" : "",
                      QuotedNames(missing.others), othersSeveral ? "are" : "is");
    }
    // Nothing missing gives an empty text, and the window then hides the line.
    return {};
}

}  // namespace tonarch
