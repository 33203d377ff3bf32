#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "library/LibraryQueries.h"
#include "library/LibraryRows.h"

namespace tonarch {

class Proteus;
class SqliteDatabase;
struct SoundRecord;

// What the details pane shows of the one object chosen.
struct LibraryDetails {
    std::vector<std::string> lines;  // kind, category, other names, places, tags, note
    std::string romCheck;            // the ROM check against the connected module
    bool romWarning = false;         // the module lacks a ROM the object needs
};

// Two presets side by side: a row for each parameter that differs.
struct LibraryComparison {
    std::string title;
    std::array<std::string, 4> headers;
    std::vector<std::array<std::string, 4>> rows;
    std::string empty;  // what the window says when no parameter differs
};

// What the presenter asks of the window: to draw the table or the details again, and the
// questions only the user answers (tests answer them in its place).
struct LibraryWindowHooks {
    std::function<void()> rowsChanged;
    std::function<void()> selectionChanged;
    std::function<bool(const std::string& question)> confirm;
    // The index of the slot chosen among choices, or nothing when the user cancelled.
    std::function<std::optional<int>(const std::string& title,
                                     const std::vector<std::string>& choices)>
        chooseSlot;
    std::function<void(const LibraryComparison& comparison)> showComparison;
    std::function<void(const std::string& message)> tell;
    // A line of text the user types (a new tag's name); nothing when the user cancelled.
    std::function<std::optional<std::string>(const std::string& question)> askText;
    // The index of the choice the user picks for a ROM the module lacks (one of the module's
    // ROMs to stand in for it, or sending it as it is), or nothing when the user cancelled.
    // Without it a send that lacks a ROM is only confirmed.
    std::function<std::optional<int>(const std::string& question,
                                     const std::vector<std::string>& choices)>
        chooseRom;
};

// The "Library" window without pixels: the search and its filters, the table of what matches,
// the details of the object chosen with its ROM check, and Audition, Send To and Compare. A
// preset that needs a ROM the module lacks may be sent with one of the module's ROMs in its
// place (its ROM ids rewritten). The window only draws what this answers and forwards the
// user's input.
class LibraryPresenter {
public:
    enum Column { kName, kCategory, kRoms, kPlaces, kLastSeen, kColumnCount };

    // The window's words: its title, the heading over the drop targets, the buttons' captions,
    // and the titles of the boxes that pick a slot and name a new tag.
    static constexpr const char* kTitle = "Library";
    static constexpr const char* kTagsHeading = "Tags: drag rows here";
    static constexpr const char* kAuditionText = "&Audition";
    static constexpr const char* kSendToText = "&Send To...";
    static constexpr const char* kCompareText = "&Compare";
    static constexpr const char* kSendToTitle = "Send To";
    static constexpr const char* kNewTagTitle = "New Tag";
    // What the editor says when the library's file cannot be opened.
    static std::string OpeningFailedText(const std::string& error);

    LibraryPresenter(SqliteDatabase& db, Proteus& module);

    void SetHooks(LibraryWindowHooks hooks) { hooks_ = std::move(hooks); }

    // Reads the rows and the filters' choices from the library again, keeping the search.
    void Reload();

    // The search: each change filters the table at once. A filter's index 0 is "any".
    void SetSearchText(const std::string& text);
    void SetKind(int index);
    void SetCategory(int index);
    void SetRom(int index);
    void SetTag(int index);
    const std::vector<std::string>& KindChoices() const { return kindChoices_; }
    const std::vector<std::string>& CategoryChoices() const { return categoryChoices_; }
    const std::vector<std::string>& RomChoices() const { return romChoices_; }
    const std::vector<std::string>& TagChoices() const { return tagChoices_; }
    static std::string SearchHint();

    // The table.
    static std::string ColumnTitle(int column);
    int RowCount() const { return static_cast<int>(shown_.size()); }
    std::string Cell(int row, int column) const;
    // "12 of 340 objects".
    std::string CountText() const;

    // The rows chosen (indexes into the table); the details and buttons follow.
    void Select(std::vector<int> rows);
    const std::vector<int>& Selected() const { return selected_; }
    LibraryDetails Details() const;

    bool CanAudition() const;
    bool CanSendTo() const;
    bool CanCompare() const;
    // The preset chosen into the edit buffer; after the ROM check, which asks the user when the
    // module lacks a ROM. Whether it was sent.
    bool Audition();
    // Double-click: the row chosen alone, then auditioned.
    bool Activate(int row);
    // The preset chosen into a user slot the user picks.
    bool SendTo();
    // The two presets chosen, parameter by parameter: only what differs.
    bool Compare();

    // Where rows are dragged to: "Favourite", each tag of the library, then "New Tag...".
    std::vector<std::string> DropTargets() const;
    // The rows dropped onto a target (an index into DropTargets): marked favourite, given the
    // tag, or given a new tag the user names (the blanks around what was typed dropped; only
    // blanks names nothing). The table and filters are read again; whether every row took it.
    bool DropRows(const std::vector<int>& rows, int target);

private:
    void Filter();
    bool Send(int destination);
    // Offers one of the module's ROMs in place of each ROM of missing. The record is rewritten
    // with the ROMs picked, and the ROMs the user chose to send it without go in asItIs; false
    // when the user cancelled or the rewrite failed (told).
    bool OfferRemap(SoundRecord& record, const std::vector<std::int32_t>& missing,
                    std::vector<std::int32_t>& asItIs);
    std::optional<LibraryEntry> Chosen(std::size_t index) const;

    SqliteDatabase& db_;
    Proteus& module_;
    LibraryWindowHooks hooks_;
    LibrarySearch search_;
    std::vector<LibraryRow> rows_;
    std::vector<const LibraryRow*> shown_;
    std::vector<int> selected_;
    std::vector<std::string> kindChoices_;
    std::vector<std::string> categoryChoices_;
    std::vector<std::string> romChoices_;
    std::vector<std::int32_t> romIds_;
    std::vector<std::string> tagChoices_;
};

}  // namespace tonarch
