// names: the names of a kind of object in the module's ROMs and user bank.
#include <array>
#include <ostream>
#include <vector>

#include "cli/commands/Commands.h"
#include "cli/output/CliConsole.h"
#include "cli/output/JsonWriter.h"
#include "cli/session/CliEnvironment.h"
#include "controls/dialogs/ItemListModel.h"
#include "module/link/StackedProgress.h"
#include "platform/text/Format.h"

namespace tonarch {

namespace {

std::string Folded(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
    return folded;
}

// A kind by its word, singular or plural, in any case.
std::optional<int> KindOfWord(std::string_view word) {
    const std::string wanted = Folded(word);
    for (int kind = kFirstObjectKind; kind <= kLastObjectKind; ++kind) {
        const std::string singular = Folded(ObjectKindWord(kind));
        if (wanted == singular || wanted == singular + "s") {
            return kind;
        }
    }
    return std::nullopt;
}

// The rows of the module's ROM table that the word names: a ROM id, a ROM's name or "user";
// every row without a word. Empty, reported, when the module has no such ROM.
std::vector<SimmEntry> ChosenRoms(CommandContext& context, Proteus& proteus) {
    const SimmTable& table = proteus.Simms();
    std::vector<SimmEntry> rows(table.rows.begin(),
                                table.rows.begin() + static_cast<std::ptrdiff_t>(table.count));
    if (context.request.operands.size() < 2) {
        return rows;
    }
    const std::string& word = context.request.operands[1];
    const std::optional<std::int64_t> number = ParseCliNumber(word);
    for (const SimmEntry& row : rows) {
        const bool named = Folded(word) == "user" ? row.id == kUserBank
                           : number               ? row.id == *number
                                                  : Folded(proteus.RomName(row.id)) == Folded(word);
        if (named) {
            return {row};
        }
    }
    context.console.Error(Format("the module has no ROM '%s' (see tonarch-cli identify)", word));
    return {};
}

// Asks the module for the names of kind in one ROM (or the user bank). Setup names are kept on
// this computer, as the editor keeps them: there is nothing to ask.
bool RefreshNames(CommandContext& context, ModuleConnection& connection, const SimmEntry& row,
                  int kind) {
    Proteus& proteus = connection.Module();
    const std::int32_t count = row.CountOf(kind);
    const auto found = proteus.SimmMapping().find(row.id);
    if (kind == kObjectSetup || count <= 0 || found == proteus.SimmMapping().end()) {
        return true;
    }
    context.console.ClearDetail();
    bool read = false;
    {
        StackedProgress progress(proteus.Link(), true, 0, count, "%s %s", proteus.RomName(row.id),
                                 ObjectKindPlural(kind));
        read = proteus.RomNames().DownloadNames(progress, *found->second, kind, row.id, count);
    }
    if (!read) {
        connection.Progress().Clear();
        context.console.ErrorWithDetail(Format("cannot read the %s of %s from the module",
                                               ObjectKindPlural(kind), proteus.RomName(row.id)));
        return false;
    }
    // The user bank's names are whole again: keep them for the next connection, as the editor
    // does after reading them.
    if (row.id == kUserBank) {
        proteus.Caches().SaveUserCache();
    }
    return true;
}

// The sort orders by the columns' words.
std::optional<int> SortColumnOfWord(std::string_view word) {
    const std::string wanted = Folded(word);
    if (wanted == "name") {
        return kColumnName;
    }
    if (wanted == "cat" || wanted == "category") {
        return kColumnCategory;
    }
    if (wanted == "location") {
        return kColumnLocation;
    }
    if (wanted == "id") {
        return kColumnId;
    }
    return std::nullopt;
}

// The module's cached names, over the chosen ROMs only.
class ChosenRomNames : public ProteusNameSource {
public:
    ChosenRomNames(const Proteus& proteus, std::vector<SimmEntry> rows)
        : ProteusNameSource(proteus), rows_(std::move(rows)) {}
    std::vector<Rom> Roms(int kind) override {
        std::vector<Rom> roms;
        for (const SimmEntry& row : rows_) {
            roms.push_back({row.id, row.CountOf(kind)});
        }
        return roms;
    }

private:
    std::vector<SimmEntry> rows_;
};

// Name, Cat, Location and ID as the editor's selection list shows them, filtered and sorted
// the same way.
void PrintList(CommandContext& context, Proteus& proteus, std::vector<SimmEntry> rows, int kind) {
    ChosenRomNames names(proteus, std::move(rows));
    ItemListModel list(kind, names);
    list.Fill();
    list.SortBy(
        SortColumnOfWord(context.request.sort.value_or("location")).value_or(kColumnLocation));
    list.SetFilter(context.request.filter.value_or(""));
    JsonWriter json(context.out);
    if (context.request.options.json) {
        json.BeginArray();
    } else {
        context.out << "Name\tCat\tLocation\tID\n";
    }
    for (const ItemListModel::Key key : list.Rows()) {
        const ItemTexts texts = list.Texts(key);
        if (context.request.options.json) {
            json.BeginObject()
                .Field("rom", ItemListModel::SimmOf(key))
                .Field("index", ItemListModel::NumberOf(key))
                .Field("name", texts.name)
                .Field("category", texts.category)
                .Field("location", texts.location)
                .Field("id", texts.id)
                .EndObject();
        } else {
            context.out << texts.name << '\t' << texts.category << '\t' << texts.location << '\t'
                        << texts.id << '\n';
        }
    }
    if (context.request.options.json) {
        json.EndArray();
        context.out << '\n';
    }
}

}  // namespace

std::string CheckNames(const CliRequest& request) {
    if (request.operands.empty() || request.operands.size() > 2) {
        return "names needs a kind (preset, instrument, arp, setup, demo or riff) and at most a "
               "ROM";
    }
    if (!KindOfWord(request.operands[0])) {
        return "'" + request.operands[0] +
               "' is no kind of object (preset, instrument, arp, setup, demo or riff)";
    }
    if (request.sort && !SortColumnOfWord(*request.sort)) {
        return "--sort takes name, cat, location or id, not '" + *request.sort + "'";
    }
    return {};
}

int RunNames(CommandContext& context) {
    ModuleConnection connection(context);
    if (!connection.Open()) {
        return kCliFailed;
    }
    Proteus& proteus = connection.Module();
    const int kind = *KindOfWord(context.request.operands[0]);
    const std::vector<SimmEntry> rows = ChosenRoms(context, proteus);
    if (rows.empty()) {
        return kCliFailed;
    }
    if (context.request.refresh) {
        for (const SimmEntry& row : rows) {
            if (!RefreshNames(context, connection, row, kind)) {
                return kCliFailed;
            }
        }
    }
    if (context.request.filter || context.request.sort) {
        PrintList(context, proteus, rows, kind);
        return kCliOk;
    }
    JsonWriter json(context.out);
    if (context.request.options.json) {
        json.BeginArray();
    }
    for (const SimmEntry& row : rows) {
        for (std::int32_t index = 0; index < row.CountOf(kind); ++index) {
            const std::string name = proteus.LookupObjectName(kind, row.id, index);
            if (context.request.options.json) {
                json.BeginObject()
                    .Field("rom", row.id)
                    .Field("romName", proteus.RomName(row.id))
                    .Field("index", index)
                    .Field("name", name)
                    .EndObject();
            } else {
                context.out << row.id << '\t' << index << '\t' << name << '\n';
            }
        }
    }
    if (context.request.options.json) {
        json.EndArray();
        context.out << '\n';
    }
    return kCliOk;
}

}  // namespace tonarch
