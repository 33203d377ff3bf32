#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "catalogue/SimmData.h"

namespace tonarch {

// What the MIDI layer tells of one device. The host's MIDI systems give a name only; the rest
// stays 0, which prints as 0 and "Unknown Technology".
struct MidiDeviceFacts {
    std::string name;
    std::uint32_t manufacturer = 0;
    std::uint32_t product = 0;
    std::uint32_t driverVersion = 0;  // major in the high byte, minor in the low byte
    std::uint32_t technology = 0;
    std::uint32_t voices = 0;
    std::uint32_t notes = 0;
    std::uint32_t channelMask = 0;
    std::uint32_t support = 0;
};

// Everything the support information describes.
struct SupportFacts {
    std::string moduleName;
    std::string revision;
    std::vector<SimmEntry> simms;       // in the table's order, the user bank included
    std::vector<std::string> romNames;  // one per row of simms
    std::string configurationValues;    // the options as the options' description lists them
    std::vector<MidiDeviceFacts> outputs;
    std::vector<MidiDeviceFacts> inputs;
};

// The word for a MIDI device's technology number.
std::string MidiTechnologyWord(std::uint32_t technology);
// The words for a device's support flags, each followed by a blank.
std::string MidiSupportWords(std::uint32_t support);

// The text that describes the module and this computer to whoever helps the user: the module,
// its ROMs, the program's version and options, and the MIDI devices. Lines end in a line feed.
std::string SupportInformationText(const SupportFacts& facts);

// The date in the long form ("Sunday, December 13, 2026") and the time ("07:05:09 AM") of
// when, in local time.
std::string LongDateText(std::time_t when);
std::string TimeOfDayText(std::time_t when);

// The marker file's bytes: UTF-16 little-endian after the byte-order mark FF FE, line feeds
// only: the configuration, when the backup was made and the support information.
std::string BackupMarkerBytes(const std::string& configuration, const std::string& date,
                              const std::string& time, const std::string& supportInformation);

}  // namespace tonarch
