/*
 * Built-in names for module and ROM ids, filter types, layers and the effect algorithms, gathered
 * into kModuleLists and handed out through ModuleLists. Each array pairs values with texts in
 * ascending value; gaps are values with no name, for which NameOf gives an empty string. The
 * master effect lists are derived from the preset ones rather than written out, so a change to a
 * preset algorithm name also shows in the master list, except where kMasterFxbChanges gives its
 * own text.
 */
#include "catalogue/display/ValueNameDefaults.h"

namespace tonarch::value_names {

namespace {

// Starts at value 2: ids 0 and 1, and any above 24, have no name.
constexpr ValueNameDefault kModuleName[] = {
    {2, "Audity 2000"},
    {3, "Proteus 2000"},
    {4, "B3"},
    {5, "XL-1"},
    {6, "Virtuoso 2000"},
    {7, "Mo’Phatt"},
    {8, "B-3 Turbo"},
    {9, "XL-1 Turbo"},
    {10, "Mo’Phatt Turbo"},
    {11, "Planet Earth"},
    {12, "Planet Earth Turbo"},
    {13, "XL-7"},
    {14, "MP-7"},
    {15, "Proteus 2500"},
    {16, "Orbit 3"},
    {17, "PK-6"},
    {18, "XK-6"},
    {19, "MK-6"},
    {20, "Halo"},
    {21, "Proteus 1000"},
    {22, "Vintage Pro"},
    {23, "Vintage Keys"},
    {24, "PX-7"},
};

// Sparse: 1, 12, 20 to 63, 68 to 105 and anything above 119 are unnamed, so a lookup of those
// gives an empty string.
constexpr ValueNameDefault kSimmName[] = {
    {0, "User"},
    {2, "XTREM"},
    {3, "Audity"},
    {4, "Composer"},
    {5, "Protozoa"},
    {6, "B3"},
    {7, "XL-1"},
    {8, "ZR-76"},
    {9, "World Exp."},
    {10, "Orch 1"},
    {11, "Orch 2"},
    {13, "Phatt"},
    {14, "XL-2"},
    {15, "MK-6"},
    {16, "Ensoniq"},
    {17, "PROM1"},
    {18, "Vintage"},
    {19, "DRUM"},
    {64, "Holy Grail"},
    {65, "TSCY"},
    // No name is known for this ROM: it shows as its id.
    {66, "ROM 66"},
    {67, "Beat"},
    {106, "Flash 1"},
    {107, "Flash 2"},
    {108, "Flash 3"},
    {109, "Flash 4"},
    {110, "Flash 5"},
    {111, "Flash 6"},
    {112, "Flash 7"},
    {113, "Flash 8"},
    {114, "Flash 9"},
    {115, "Flash 10"},
    {116, "Flash 11"},
    {117, "Flash 12"},
    {118, "Flash 13"},
    {119, "Flash 14"},
};

// Values jump between groups (0 to 2, 8 to 9, 16 to 18, 32 to 34, 64 to 66, 72, 80 to 81, 127, 131
// to 163); every number between them is unnamed.
constexpr ValueNameDefault kFilterName[] = {
    {0, "Classic 4 LPF"},        {1, "Smooth 2 LPF"},         {2, "Steeper 6 LPF"},
    {8, "Shallow 2 HPF"},        {9, "Deeper 4 HPF"},         {16, "Band-pass1 2 BPF"},
    {17, "Band-pass2 4 BPF"},    {18, "ContraBand 6 BPF"},    {32, "Swept1oct 6 EQ+"},
    {33, "Swept2>1oct 6 EQ+"},   {34, "Swept3>1oct 6 EQ+"},   {64, "PhazeShift1 6 PHA"},
    {65, "PhazeShift2 6 PHA"},   {66, "BlissBatz 6 PHA"},     {72, "FlangerLite 6 FLG"},
    {80, "Aah-Ay-Eeh 6 VOW"},    {81, "Ooh-To-Aah 6 VOW"},    {127, "No Filter"},
    {131, "AceOfBass 12 EQ+"},   {132, "MegaSweepz 12 LPF"},  {133, "EarlyRizer 12 LPF"},
    {134, "Millennium 12 LPF"},  {135, "MeatyGizmo 12 REZ"},  {136, "KlubKlassik 12 LPF"},
    {137, "BassBox-303 12 LPF"}, {138, "FuzziFace 12 DST"},   {139, "DeadRinger 12 REZ"},
    {140, "TB-OrNot-TB 12 EQ+"}, {141, "Ooh-To-Eee 12 VOW"},  {142, "BolandBass 12 EQ+"},
    {143, "MultiQVox 12 VOW"},   {144, "TalkingHedz 12 VOW"}, {145, "ZoomPeaks 12 REZ"},
    {146, "DJAlkaline 12 EQ+"},  {147, "BassTracer 12 EQ+"},  {148, "RogueHertz 12 EQ+"},
    {149, "RazorBlades 12 EQ-"}, {150, "RadioCraze 12 EQ-"},  {151, "Eeh-To-Aah 12 VOW"},
    {152, "UbuOrator 12 VOW"},   {153, "DeepBouche 12 VOW"},  {154, "FreakShifta 12 PHA"},
    {155, "CruzPusher 12 PHA"},  {156, "AngelzHairz 12 FLG"}, {157, "DreamWeava 12 FLG"},
    {158, "AcidRavage 12 REZ"},  {159, "BassOMatic 12 REZ"},  {160, "LucifersQ 12 REZ"},
    {161, "ToothComb 12 REZ"},   {162, "EarBender 12 WAH"},   {163, "KlangKling 12 SFX"},
};

// Value v from 0 to 3 is shown as layer v + 1; -1 stands for every layer at once.
constexpr ValueNameDefault kLayerName[] = {
    {-1, "All Layers"}, {0, "Layer 1"}, {1, "Layer 2"}, {2, "Layer 3"}, {3, "Layer 4"},
};

// 45 entries, values 0 to 44; "Master" at value 0 must stay first, as MASTER_FXA_ALGORITHM drops
// it by skipping the first element.
constexpr ValueNameDefault kPresetFxaAlgorithm[] = {
    {0, "Master"},         {1, "Room 1"},         {2, "Room 2"},          {3, "Room 3"},
    {4, "Hall 1"},         {5, "Hall 2"},         {6, "Plate"},           {7, "Delay"},
    {8, "Panning Delay"},  {9, "Multitap 1"},     {10, "Multitap Pan"},   {11, "3 Tap"},
    {12, "3 Tap Pan"},     {13, "Soft Room"},     {14, "Warm Room"},      {15, "Perfect Room"},
    {16, "Tiled Room"},    {17, "Hard Plate"},    {18, "Warm Hall"},      {19, "Spacious Hall"},
    {20, "Bright Hall"},   {21, "Brt Hall Pan"},  {22, "Bright Plate"},   {23, "BBall Court"},
    {24, "Gymnasium"},     {25, "Cavern"},        {26, "Concert 9"},      {27, "Concert 10 Pan"},
    {28, "Reverse Gate"},  {29, "Gate 2"},        {30, "Gate Pan"},       {31, "Concert 11"},
    {32, "MediumConcert"}, {33, "Large Concert"}, {34, "Lg Concert Pan"}, {35, "Canyon"},
    {36, "DelayVerb 1"},   {37, "DelayVerb 2"},   {38, "DelayVerb 3"},    {39, "DelayVerb4Pan"},
    {40, "DelayVerb5Pan"}, {41, "DelayVerb 6"},   {42, "DelayVerb 7"},    {43, "DelayVerb 8"},
    {44, "DelayVerb 9"},
};

// 33 entries, values 0 to 32, with "Master" first; kMasterFxbAlgorithm is built from it.
constexpr ValueNameDefault kPresetFxbAlgorithm[] = {
    {0, "Master"},           {1, "Chorus 1"},         {2, "Chorus 2"},
    {3, "Chorus 3"},         {4, "Chorus 4"},         {5, "Chorus 5"},
    {6, "Doubling"},         {7, "Slapback"},         {8, "Flange 1"},
    {9, "Flange 2"},         {10, "Flange 3"},        {11, "Flange 4"},
    {12, "Flange 5"},        {13, "Flange 6"},        {14, "Flange 7"},
    {15, "Big Chorus"},      {16, "Symphonic"},       {17, "Ensemble"},
    {18, "Delay"},           {19, "Delay Stereo"},    {20, "Delay Stereo 2"},
    {21, "Panning Delay"},   {22, "Delay Chorus"},    {23, "Pan Dly Chrs 1"},
    {24, "Pan Dly Chrs 2"},  {25, "DualTap 1/3"},     {26, "DualTap 1/4"},
    {27, "Vibrato"},         {28, "Distortion 1"},    {29, "Distortion 2"},
    {30, "Pan Dist.Flange"}, {31, "DistortedChorus"}, {32, "DistortedDouble"},
};

// The master effects have no "Master" entry (value 0), and one name of the B effects is longer.
constexpr ValueNameDefault kMasterFxbChanges[] = {
    {30, "Pan DistortedFlange"},
};
// 32 equals the 33 entries of kPresetFxbAlgorithm less the "Master" entry left out.
constexpr auto kMasterFxbAlgorithm =
    DeriveValueNames<32>(kPresetFxbAlgorithm, 1, kMasterFxbChanges);

// Each list tag picks the table's slot in ValueNameTables and the string is its key in the names
// document; MASTER_FXA_ALGORITHM views kPresetFxaAlgorithm from its second entry on, values 1 to
// 44, without a copy.
constexpr ValueNameListDefaults kModuleLists[] = {
    {ValueNameList::MODULE_NAME, "MODULE_NAME", kModuleName},
    {ValueNameList::SIMM_NAME, "SIMM_NAME", kSimmName},
    {ValueNameList::FILTER_NAME, "FILTER_NAME", kFilterName},
    {ValueNameList::LAYER_NAME, "LAYER_NAME", kLayerName},
    {ValueNameList::PRESET_FXA_ALGORITHM, "PRESET_FXA_ALGORITHM", kPresetFxaAlgorithm},
    {ValueNameList::PRESET_FXB_ALGORITHM, "PRESET_FXB_ALGORITHM", kPresetFxbAlgorithm},
    {ValueNameList::MASTER_FXA_ALGORITHM, "MASTER_FXA_ALGORITHM",
     std::span(kPresetFxaAlgorithm).subspan(1)},
    {ValueNameList::MASTER_FXB_ALGORITHM, "MASTER_FXB_ALGORITHM", kMasterFxbAlgorithm},
};

}  // namespace

// Returns a view of the static array, which stays valid for the whole program.
std::span<const ValueNameListDefaults> ModuleLists() {
    return kModuleLists;
}

}  // namespace tonarch::value_names
