#pragma once

namespace tonarch {

// The string ids of the texts the module object shows and logs: progress, questions and
// failures. Each id is named here once.
enum ModuleText : int {
    kTextBackupFailed = 147,
    kTextRestoreFailed = 148,
    kTextNoBackups = 149,
    kTextBackupExists = 150,
    kTextChangeDeviceId = 151,
    kTextFailedTo = 156,  // "Failed to %s with %s": an action and a reason
    kTextModuleEmu = 205,
    kTextOsVersion = 206,
    kTextDeviceNotResponding = 238,
    kTextBeatsParameters = 239,
    kTextLoadingUserData = 240,
    kTextMasterSettings = 241,
    kTextMasterArpSettings = 242,
    kTextChannelSettings = 243,
    kTextArpSettings = 244,
    kTextMasterBeatSettings = 245,
    kTextPresetSettings = 246,
    kTextPresetArpSettings = 247,
    kTextLayerSettings = 248,
    kTextCheckingHardware = 249,
    kTextSettingUpDetails = 250,
    kTextGetting = 251,
    kTextIncompleteSysEx = 253,
    kTextEndWithoutStart = 254,
    kTextStartWithoutEnd = 255,
    kTextNotAProteus = 256,
    kTextFileTooLarge = 257,
    kTextNotADump = 258,
    kTextBadDumpHeader = 259,
    kTextBadDumpBlock = 260,
    kTextDumpingPreset = 261,
    kTextSavingEditBuffer = 262,
    kTextCollectingKeymaps = 263,
    kTextLoadingNames = 270,
    kTextMinMaxSettings = 271,
    kTextInstrumentFileFailed = 272,
    kTextUnknownRom = 273,
    kTextConvertNames = 280,  // + kind: 281 PRESET ... 286 RIFF
    kTextTestUINoCache = 292,
    kTextFirstRun = 293,
    kTextRomsChanged = 294,
    kTextRebuildingCache = 295,
    kTextSavingPreset = 296,
    kTextLoadingPreset = 297,
    kTextCheckingDevice = 309,
    kTextPresetValuesNotRead = 331,  // a count and the names of the values not read
    kTextKeymapsNotCollected = 332,
};

}  // namespace tonarch
