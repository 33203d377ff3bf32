#include "cli/output/CliHelp.h"

#include <array>
#include <utility>

namespace tonarch {

namespace {

constexpr std::string_view kGlobalOptions =
    "Global options (before or after the command):\n"
    "  --config NAME        the editor's configuration NAME (default: the default one)\n"
    "  --in N --out N       the MIDI input and output devices, numbered as 'ports' lists them\n"
    "  --port NAME          the input and output whose names contain NAME\n"
    "  --virtual [PROFILE]  the in-process virtual module (arp32, rack16, small16, tiny32;\n"
    "                       default arp32)\n"
    "  --device-id N        the module's device id for this run (0 to 126)\n"
    "  --api alsa|jack      the MIDI system (default alsa, or TONARCH_MIDI_API)\n"
    "  --timeout MS         how long to wait for a reply (default: the option LongTimeout)\n"
    "  --retries N          how many more times a read is sent when its reply does not come\n"
    "                       (0 to 10; default: the option RequestRetries, 2)\n"
    "  --log-level N        write the log's lines up to level N (-3 to 9) on stderr\n"
    "  --no-library         keep the presets, arps, setups and tunings this run moves out of\n"
    "                       the library (by default each goes into it)\n"
    "  --json               results as JSON\n"
    "  --help               this text, or a command's help after the command\n"
    "  --version            the program's version\n";

constexpr std::array<std::pair<std::string_view, std::string_view>, 32> kHelpCommands = {{
    {"ports",
     "usage: tonarch-cli ports\n"
     "Lists the MIDI input and output devices, numbered as the editor numbers them; the\n"
     "built-in virtual module is number 0. A '*' marks the configuration's devices.\n"},
    {"identify",
     "usage: tonarch-cli identify\n"
     "Connects to the module and shows its family, member, revision, device id, ROMs with\n"
     "their object counts and its capability word.\n"},
    {"get",
     "usage: tonarch-cli get NAME|NUMBER ...\n"
     "Reads parameters from the module, by catalogue name (any case) or number, and shows\n"
     "each value as a number and as the editor shows it, with its range.\n"},
    {"set",
     "usage: tonarch-cli set NAME|NUMBER VALUE [NAME|NUMBER VALUE ...]\n"
     "Changes parameters on the module and reads them back. VALUE is a number or the text\n"
     "the editor shows for the value (\"Hall 2\", \"+/-2 semis\").\n"},
    {"names",
     "usage: tonarch-cli names KIND [ROM] [--refresh] [--filter TEXT]\n"
     "                         [--sort name|cat|location|id]\n"
     "Lists object names: KIND is preset, instrument, arp, setup, demo or riff; ROM is a\n"
     "ROM id, a ROM name or 'user' (default: every ROM and the user bank). The names come\n"
     "from the caches; --refresh asks the module for them (setup names are kept on this\n"
     "computer and never asked).\n"
     "With --filter or --sort the list is the editor's selection list: Name, Cat, Location\n"
     "and ID, only the objects whose \"Cat: Name Location ID\" holds TEXT in any case, sorted\n"
     "by the column (default location).\n"},
    {"cache",
     "usage: tonarch-cli cache build|show|clear\n"
     "  build  reads the module's ROM names and parameter ranges into the configuration cache\n"
     "  show   shows the cache files of the configuration and what they hold\n"
     "  clear  deletes them; the next connection builds the configuration cache again\n"},
    {"preset",
     "usage: tonarch-cli preset get PRESET FILE [--rom ROM] [--open-loop]\n"
     "                                          [--section SUB [--layer N]]\n"
     "       tonarch-cli preset put FILE [--to PRESET|edit] [--layer N] [--accept-damaged]\n"
     "       tonarch-cli preset save-edit DEST [--from-values]\n"
     "       tonarch-cli preset doc save FILE [--title TEXT] [--description TEXT]\n"
     "       tonarch-cli preset doc load FILE\n"
     "PRESET is a number, bank:place or edit (the edit buffer).\n"
     "  get  downloads the preset (of ROM ROM, default the user bank) with handshakes, or\n"
     "       without (--open-loop), or one section (SUB 0x10-0x14, 0x20-0x25 with --layer),\n"
     "       and writes it to FILE titled with the preset's name, only when it came whole\n"
     "  put  sends FILE as the editor sends a file: a whole preset, or every section of a\n"
     "       file of sections one after another; --to rewrites it for that user preset (or\n"
     "       the edit buffer), --layer for that layer (else each layer section keeps its\n"
     "       own). A file mixing a whole preset and sections is refused, and a damaged file\n"
     "       unless --accept-damaged.\n"
     "  save-edit  stores the edit buffer into user preset DEST (a number or bank:place) as\n"
     "       the module's own dump; --from-values builds it from the parameter values\n"
     "  doc save   writes the edit buffer's values to a preset document (XML); the\n"
     "       description is kept in the file and as its comment, the title as its title\n"
     "  doc load   sends the values of a preset document that differ from the module's,\n"
     "       as edits, and prints how many and the description\n"},
    {"setup",
     "usage: tonarch-cli setup get FILE\n"
     "       tonarch-cli setup put FILE [--adopt-device-id]\n"
     "       tonarch-cli setup show [CHANNEL ...]\n"
     "  get   downloads the module's current multi setup and writes it to FILE titled with\n"
     "        the setup's name, only when it came whole and valid\n"
     "  put   sends FILE as the current setup; the module keeps its device id unless\n"
     "        --adopt-device-id takes the one the file carries. A bad file is refused.\n"
     "  show  the setup's name, master values and each channel's preset (ROM, number and\n"
     "        name), volume and pan; channels as the module shows them: 1 to 16, or 1A to\n"
     "        16A and 1B to 16B on a 32-channel module\n"},
    {"scene",
     "usage: tonarch-cli scene save FILE\n"
     "       tonarch-cli scene load FILE [--dry-run] [--with-presets] [--json]\n"
     "A scene (FILE.tonarch-scene) holds what a song needs of the module: its current setup,\n"
     "its edit buffer and the user presets and arps the setup's channels play, with the\n"
     "model, ROMs and device id of the module it came from.\n"
     "  save  reads all of it from the module and writes FILE\n"
     "  load  reads the module's current setup and edit buffer (and the scene's user presets\n"
     "        and arps), names another model or missing ROMs, says what differs and sends\n"
     "        only that, each read back. User presets and arps are overwritten only with\n"
     "        --with-presets. --dry-run prints what would be sent and sends nothing. The\n"
     "        module keeps its device id and its stored setups.\n"},
    {"song-start",
     "usage: tonarch-cli song-start FILE.mid [--channels LIST]\n"
     "Downloads the module's current multi setup and writes FILE.mid, a standard MIDI file\n"
     "that puts the module back to it when a sequencer plays it: the setup dump as SysEx at\n"
     "the start with a tempo and a marker naming the setup, then each channel's bank selects\n"
     "and program change, at least 300 ms after the setup has arrived. Channels 17 to 32 are\n"
     "on a second track for the module's second MIDI input. LIST chooses the channels, from\n"
     "1: numbers and ranges such as 1,2,5-8; without it every channel the setup has on.\n"
     "sysex send FILE.mid sends its setup back.\n"},
    {"arp",
     "usage: tonarch-cli arp get N FILE [--rom ROM]\n"
     "       tonarch-cli arp put N FILE\n"
     "       tonarch-cli arp show N\n"
     "       tonarch-cli arp export N FILE.mid\n"
     "       tonarch-cli arp import N FILE.mid [--track T] [--quantum none|NAME]\n"
     "                                         [--centre NOTE] [--rows LIST]\n"
     "  get     downloads arp pattern N (of ROM ROM, default the user bank) into FILE, titled\n"
     "          with the pattern's name\n"
     "  put     sends the pattern of FILE to user arp N\n"
     "  show    user arp N's 32 steps as the arp editor lists them, and its loop point\n"
     "  export  writes user arp N as a standard MIDI file, 96 ticks per quarter note\n"
     "  import  reads track T (default 0) of a standard MIDI file, prepares it with the\n"
     "          quantum (none, or a note value from 1/32 to Quarter; default none), prints\n"
     "          the prepared notes and writes them into user arp N as the editor's import\n"
     "          does: key offsets from the centre note (default the track's first note),\n"
     "          the rows of LIST (\"2,5,7\" or \"0-3\"; default all, at most 32). A file\n"
     "          that cannot be used is refused before anything is sent.\n"},
    {"midi",
     "usage: tonarch-cli midi show FILE.mid [--track T] [--quantum none|NAME]\n"
     "Shows a standard MIDI file as the arp import reads it: its tracks, time signature and\n"
     "division, and the notes of track T (default 0) with positions and lengths rounded to\n"
     "the quantum.\n"},
    {"tuning",
     "usage: tonarch-cli tuning get N FILE\n"
     "       tonarch-cli tuning put N FILE\n"
     "       tonarch-cli tuning import N SCALE [--kbm MAP]\n"
     "       tonarch-cli tuning show N|FILE\n"
     "N is a user tuning, 0 to 11.\n"
     "  get     downloads the tuning table into FILE, titled with its name\n"
     "  put     sends the tuning table of FILE to user tuning N\n"
     "  import  lays the Scala scale SCALE (.scl, at most 12 pitches an octave) over every\n"
     "          octave, or over the keys the Scala keyboard mapping MAP (.kbm) maps (any\n"
     "          size; the other keys keep their tuning), and stores it in user tuning N. A\n"
     "          file that cannot be used is refused before anything is sent.\n"
     "  show    each key's base note and cents, of user tuning N or of the tuning in FILE\n"},
    {"bankmap",
     "usage: tonarch-cli bankmap get FILE\n"
     "       tonarch-cli bankmap put FILE\n"
     "       tonarch-cli bankmap show\n"
     "  get   downloads the program-change bank map into FILE\n"
     "  put   sends the bank map of FILE\n"
     "  show  both tables of the bank map, entry by entry\n"},
    {"sysex",
     "usage: tonarch-cli sysex send FILE\n"
     "       tonarch-cli sysex show FILE [--json]\n"
     "       tonarch-cli sysex listen [--count N] [--for MS]\n"
     "  send    sends the messages of FILE (of a standard MIDI file: its SysEx messages) and\n"
     "          prints the replies to each as hex, one a line\n"
     "          (a reply belongs to a message until nothing came for the time-out; real-time\n"
     "          bytes such as active sensing and clock are no replies and are not printed)\n"
     "  show    lists the messages of FILE with offset, length and meaning, its damage,\n"
     "          title and comment (of a standard MIDI file: in its SysEx bytes)\n"
     "  listen  prints every message that arrives, until Ctrl-C, N messages or MS ms\n"},
    {"copy",
     "usage: tonarch-cli copy preset SOURCE DESTINATION [PART] [--rom ROM]\n"
     "                                [--layer N] [--to-layer N]\n"
     "       tonarch-cli copy arp SOURCE DESTINATION [--rom ROM]\n"
     "       tonarch-cli copy setup SOURCE DESTINATION|current\n"
     "Copies inside the module, as the editor's copy dialogs do. SOURCE is a number or\n"
     "bank:place of ROM ROM (default the user bank); DESTINATION a user preset (or edit, the\n"
     "edit buffer), a user arp, or a setup (or current, which loads the setup; when it carries\n"
     "another device id, the module is found again on the port).\n"
     "PART is preset (default), common, arp, fx, link, or a part of layers: layer,\n"
     "layer-common, layer-filter, layer-lfo, layer-envelope, layer-cords, from layer --layer\n"
     "to layer --to-layer (0-3; default all layers).\n"},
    {"randomise",
     "usage: tonarch-cli randomise\n"
     "Randomises the preset in the edit buffer (it cannot be undone).\n"},
    {"audition",
     "usage: tonarch-cli audition\n"
     "Presses the module's audition button: the phrase starts, or stops when it plays.\n"},
    {"button",
     "usage: tonarch-cli button N\n"
     "Presses and releases front-panel button N of the module.\n"},
    {"screen",
     "usage: tonarch-cli screen [--json]\n"
     "Shows the two rows of the module's display.\n"},
    {"play",
     "usage: tonarch-cli play KEY... [--velocity N] [--length MS] [--chords]\n"
     "Plays each key in turn on the module's basic channel, as the on-screen keyboard does.\n"
     "KEY is a name with its octave (C3 is 60, C#3 is 61) or a number from 0 to 127.\n"
     "--velocity: 0 to 127 (default 100); --length: how long each key sounds (default\n"
     "500 ms); --chords: each key with the chord notes and diatonic setting the editor\n"
     "stores.\n"},
    {"clock",
     "usage: tonarch-cli clock BPM --for MS\n"
     "Sends Start, then Timing Clock 24 times a quarter note at BPM (30 to 180) quarter\n"
     "notes a minute for MS milliseconds, then Stop.\n"},
    {"panic",
     "usage: tonarch-cli panic\n"
     "Stops every sound of the module, as the main panel's Sounds Off does: on each of its\n"
     "channels All Notes Off, All Sound Off and the system reset byte. Channels 1B to 16B of a\n"
     "32-channel module go to its B input: the built-in virtual module's own, or the B port of\n"
     "the configuration.\n"},
    {"keymap",
     "usage: tonarch-cli keymap collect [--beats] [--all-user-presets] [--refresh]\n"
     "       tonarch-cli keymap show ROM PRESET [--beats] [--refresh]\n"
     "       tonarch-cli keymap clear\n"
     "What each key of the presets plays: the keys Keymaps.xml (in the data folder) names for\n"
     "the ROM instruments, on each layer's key range and transposition, and with --beats the\n"
     "beat parts a beat riff (\"BTS-...\") triggers. The layers are read from the module once\n"
     "and kept in KeymapCache.xml in the data folder; a user preset edited since keeps its old\n"
     "layers there until --refresh reads every layer again.\n"
     "  collect  reads the keymaps of every preset into the cache and tells how many presets\n"
     "           came from the module; user presets named like a ROM preset are passed over\n"
     "           unless --all-user-presets\n"
     "  show     the key lines of one preset (ROM a ROM id or user; PRESET a number or\n"
     "           bank:place), as the instrument definition writes them\n"
     "  clear    deletes the keymap cache\n"},
    {"ins",
     "usage: tonarch-cli ins export FILE [--device NAME] [--all-user-presets]\n"
     "                                   [--include-no-category] [--keymaps [--beats]]\n"
     "Writes an instrument definition file for the Sonar sequencer: the preset names bank by\n"
     "bank, the controller names and, with --keymaps, what each key of every preset plays\n"
     "(read as keymap collect reads it; needs capability 0x1000), with --beats the beat parts\n"
     "too (needs capability 0x0080). The device name defaults to the module's name; user\n"
     "presets named like a ROM preset and presets whose name starts with ':' are left out\n"
     "unless --all-user-presets and --include-no-category.\n"},
    {"sequencer-names",
     "usage: tonarch-cli sequencer-names midnam|reabank|ins FILE [--keymaps] [--device NAME]\n"
     "       tonarch-cli sequencer-names midnam --install [--keymaps] [--device NAME]\n"
     "Writes the module's names as sequencers read them: the installed ROMs' banks and the\n"
     "user bank with their bank selects (MSB the ROM id, LSB the bank) and each preset's\n"
     "name as it is now, the controllers at the numbers they are set to with the names the\n"
     "configuration's mappings give them, and with --keymaps what each key of every preset\n"
     "plays. midnam is a MIDI Name Document (Ardour, Logic, Digital Performer, Pro Tools),\n"
     "reabank a REAPER bank file, ins an instrument definition (Qtractor, Sonar) as ins\n"
     "export writes it. --install puts the MIDNAM into every Ardour configuration folder\n"
     "(~/.config/ardourN/patchfiles), replacing only our own earlier file for this module\n"
     "and configuration; the model is named after the module (--device) and the\n"
     "configuration.\n"},
    {"backup",
     "usage: tonarch-cli backup FOLDER [--only KINDS] [--overwrite]\n"
     "       tonarch-cli backup --list\n"
     "Copies the module's user memory (setups, presets, arps, tunings, bank map) into FOLDER,\n"
     "one SysEx file an object with its name and description and TonarchBackup.txt, which\n"
     "marks a complete backup. FOLDER is a name in the data folder, or a path when it holds\n"
     "a '/'. KINDS is a comma-separated list of setups, presets, arps, tunings, bankmap\n"
     "(default: all the module has). An existing backup is kept unless --overwrite; it stays\n"
     "whole until the new one is complete. A folder of other files is written into only with\n"
     "--overwrite, which replaces only files of the backup's names. --list lists the backups\n"
     "in the data folder (a folder that cannot be read is named, and the exit status is 1).\n"
     "The module keeps its device id, current setup and edit buffer, or the run says it\n"
     "could not. While a backup or restore runs they are kept in Kept/TIME in the data\n"
     "folder with a note of how to put them back; the folder goes once they are back, and a\n"
     "command that talks to the module names every one an interrupted run left.\n"},
    {"library",
     "usage: tonarch-cli library import FOLDER\n"
     "       tonarch-cli library find [TEXT] [--kind KIND] [--category NAME] [--rom ID]\n"
     "                                [--tag NAME] [--favourite] [--place TEXT]\n"
     "       tonarch-cli library show ID\n"
     "       tonarch-cli library dups\n"
     "       tonarch-cli library diff BACKUP1 BACKUP2|--module\n"
     "       tonarch-cli library compare ID1 ID2 [--all]\n"
     "       tonarch-cli library send ID [--to edit|SLOT] [--confirm]\n"
     "       tonarch-cli library tag ID [TAG] [--remove] [--favourite|--unfavourite]\n"
     "                               [--note TEXT]\n"
     "The library (Library.sqlite in the data folder) keeps every preset, arp, setup and\n"
     "tuning once by its sound, with every name and place it was seen under, the ROMs a\n"
     "preset needs, tags, a favourite mark and a note.\n"
     "  import   every .syx and .sysex file under FOLDER, backups included, and the SysEx\n"
     "           of every .mid file, each object of a file on its own; damaged files are\n"
     "           skipped and named, and so are folders that cannot be read (a .mid file\n"
     "           without SysEx, a song, is passed over without a word)\n"
     "  find     objects whose names hold TEXT in any case (the category too), by kind,\n"
     "           category, ROM needed, tag, favourite mark or place: id, name, kind,\n"
     "           category, ROMs and places\n"
     "  dups     sounds under several names or in several places, and names several\n"
     "           sounds carry\n"
     "  diff     the objects added, removed and changed from one backup to another (a name\n"
     "           in the data folder, or a path when it holds a '/'); with --module, what the\n"
     "           module holds now differs from BACKUP1 in (the kinds the backup holds); a\n"
     "           file it cannot compare (the bank map, a damaged file) is named as not\n"
     "           compared, with the reason\n"
     "  compare  two presets parameter by parameter, only the differences (--all: every one)\n"
     "  send     a preset to the edit buffer (the default, to audition) or to the user preset\n"
     "           --to names; an arp or a tuning only to the user arp or tuning --to names; a\n"
     "           setup, which replaces the module's current setup, only with --confirm. A\n"
     "           preset that needs a ROM the module lacks is refused with the ROMs named,\n"
     "           unless --confirm\n"
     "  tag      adds TAG (--remove: takes it off), marks or unmarks a favourite, sets a note\n"},
    {"remap",
     "usage: tonarch-cli remap --rom FROM=TO [--rom FROM=TO ...] FILE... [--out FOLDER]\n"
     "                         [--in-place | --overwrite]\n"
     "Rewrites files for another model of the family, whose ROMs carry other ids: in each\n"
     "preset, setup and arp dump of a SysEx file every ROM id FROM becomes TO (a preset's\n"
     "layer instruments, riff, arp pattern, links and its own ROM, with the checksums of\n"
     "its blocks; a setup's channel presets, beats riff and arp pattern; the ROM an arp\n"
     "came from), and in a standard MIDI file every bank select of FROM becomes TO, and so\n"
     "do the ROM ids of the module's dumps its SysEx events carry. All pairs act at once,\n"
     "so 3=4 and 4=3 swap two ROMs. FROM and TO are ROM ids the family knows; the user\n"
     "bank (0) is none. Nothing else in a file changes. Prints what changed in each file.\n"
     "  --out FOLDER  writes the new files into FOLDER under their own names (default:\n"
     "                beside each file, \"-remapped\" added to its name)\n"
     "  --in-place    writes over the files themselves; without it an original is never\n"
     "                written over\n"
     "  --overwrite   replaces a new file that exists already (without it such a file is\n"
     "                named and kept, and its original is not rewritten)\n"
     "A damaged file, a preset dump that is not whole, a single preset section and a file\n"
     "that is neither SysEx nor MIDI is refused and left alone; the other files are still\n"
     "rewritten, and the exit status is 1.\n"},
    {"restore",
     "usage: tonarch-cli restore FOLDER [--only KINDS]\n"
     "Writes a backup back into the module: the kinds the backup holds (or those of --only)\n"
     "that the module has. The module keeps its device id, current setup and edit buffer,\n"
     "kept in Kept/TIME in the data folder while the run changes the module, as for backup.\n"},
    {"doctor",
     "usage: tonarch-cli doctor [--quick] [--apply] [--json]\n"
     "Tests the MIDI link to the module with requests that change nothing on it: who answers\n"
     "(the module, a loopback such as a Midi Through port, or a module at another device\n"
     "id), the round trip of single reads (median and worst time, lost messages), how many\n"
     "reads may be in flight at once, preset dumps from the module, the edit buffer's own\n"
     "sections sent back to it, and how close together it takes edits. Prints what it\n"
     "measured, what to do, and the options it suggests (RequestRetries, ReadWindowDepth,\n"
     "EditGap, LongTimeout, SysExDelay; Capabilities when preset dumps do not come whole,\n"
     "so that the module is asked again what it can do).\n"
     "  --quick  asks about a third as much\n"
     "  --apply  writes the suggested options into the configuration\n"
     "Exit status 0 when the link is fit for backups, 1 when it is not (with the reason).\n"},
    {"help",
     "usage: tonarch-cli help [COMMAND]\n"
     "Shows the overview, or the help of a command.\n"},
}};

}  // namespace

std::string CliOverview() {
    std::string text =
        "usage: tonarch-cli [options] COMMAND [ARGS]\n"
        "Runs the protocol operations of the editor against a module, with the editor's\n"
        "configurations and settings.\n"
        "\n"
        "Commands:\n"
        "  ports                       the MIDI devices\n"
        "  identify                    the module's identity, ROMs and capabilities\n"
        "  get NAME|NUMBER ...         read parameters\n"
        "  set NAME|NUMBER VALUE ...   change parameters\n"
        "  names KIND [ROM]            object names (--refresh: from the module)\n"
        "  cache build|show|clear      the configuration cache\n"
        "  preset get PRESET FILE      download a preset into a SysEx file\n"
        "  preset put FILE             send a SysEx file of a preset (--to: to a user preset)\n"
        "  preset save-edit DEST       store the edit buffer into a user preset\n"
        "  preset doc save|load FILE   the edit buffer to or from a preset document\n"
        "  setup get|put FILE          the current multi setup to or from a SysEx file\n"
        "  setup show [CHANNEL ...]    the current multi setup\n"
        "  scene save|load FILE        the module's state for a song (--dry-run, --with-presets)\n"
        "  song-start FILE.mid         the current setup as a MIDI file for a sequencer\n"
        "  arp get|put N FILE          an arp pattern to or from a SysEx file\n"
        "  arp show N                  a user arp's steps and loop point\n"
        "  arp export N FILE           a user arp as a standard MIDI file\n"
        "  arp import N FILE           a track of a standard MIDI file into a user arp\n"
        "  midi show FILE              a standard MIDI file's tracks and notes\n"
        "  tuning get|put N FILE       a user tuning to or from a SysEx file\n"
        "  tuning import N SCALE       a Scala scale into a user tuning (--kbm MAP)\n"
        "  tuning show N|FILE          each key's base note and cents\n"
        "  bankmap get|put FILE        the bank map to or from a SysEx file\n"
        "  bankmap show                the bank map\n"
        "  sysex send FILE             send raw messages, print the replies\n"
        "  sysex show FILE             what a SysEx file holds\n"
        "  sysex listen                print the messages that arrive\n"
        "  copy preset|arp|setup ...   copy inside the module\n"
        "  randomise                   randomise the edit buffer\n"
        "  audition                    press the audition button\n"
        "  button N                    press a front-panel button\n"
        "  screen                      show the module's display\n"
        "  play KEY...                 play keys on the basic channel (--chords)\n"
        "  clock BPM --for MS          send MIDI clock with Start and Stop\n"
        "  panic                       all notes and sounds off on every channel\n"
        "  keymap collect|show|clear   what each key of the presets plays, and its cache\n"
        "  ins export FILE             write an instrument definition file for Sonar\n"
        "  sequencer-names FORMAT ...  the names for a sequencer (midnam, reabank, ins)\n"
        "  backup FOLDER               back up the module's user memory (--list: the backups)\n"
        "  restore FOLDER              write a backup back into the module\n"
        "  library import|find|show|dups|diff|compare|send|tag\n"
        "                              the library of every sound seen\n"
        "  remap FILE...               ROM ids of dumps and MIDI files for another model\n"
        "  doctor                      test the MIDI link and suggest options (--apply)\n"
        "\n";
    text += kGlobalOptions;
    text +=
        "\n"
        "Exit status: 0 success, 1 a failed operation, 2 a wrong command line.\n";
    return text;
}

std::optional<std::string> CliCommandHelp(std::string_view command) {
    for (const auto& [name, help] : kHelpCommands) {
        if (name == command) {
            return std::string(help) + "\n" + std::string(kGlobalOptions);
        }
    }
    return std::nullopt;
}

}  // namespace tonarch
