/*
 * Fills a two-column grid of staves, each under its caption and built from a fixed arp pattern:
 * one mixed pattern with a selected step, one of sharps, flats and ledger lines, and rows of
 * duration codes as notes, rests and triplets. The helpers write steps from index 0 and set the
 * loop point to the number of steps written. Each staff's pointer is kept in order for the gallery
 * to reach.
 */
#include "gallery/samplers/StaffSampler.h"

#include <QGridLayout>

#include "controls/ModuleRoot.h"
#include "editors/ArpEditor.h"
#include "ui/staff/StaffWidget.h"

namespace tonarch {

namespace {

struct SampleStep {
    std::int32_t key;
    std::int32_t code;
    std::int32_t repeat = 0;
};

// Every step gets velocity 100; only key, duration code and repeat vary. The loop point is the
// count of steps, so it sits just past the last one.
ArpPattern SamplePattern(std::initializer_list<SampleStep> steps) {
    ArpPattern pattern;
    std::size_t i = 0;
    for (const SampleStep& step : steps) {
        pattern.steps[i++] = {step.key, 100, step.code, step.repeat};
    }
    pattern.loopPoint = static_cast<std::int32_t>(i);
    return pattern;
}

// Duration codes one after another on the treble staff's middle line, as notes or as rests.
ArpPattern Values(std::initializer_list<std::int32_t> codes, bool rests) {
    ArpPattern pattern;
    std::size_t i = 0;
    for (const std::int32_t code : codes) {
        // Key 11 is used for every note step, so only the duration varies; rests replace the key
        // with kArpRest.
        pattern.steps[i++] = {rests ? kArpRest : 11, 100, code, 0};
    }
    pattern.loopPoint = static_cast<std::int32_t>(i);
    return pattern;
}

// Triplets come in threes: each code three times as notes, then once as a rest.
ArpPattern Triplets(std::initializer_list<std::int32_t> codes) {
    ArpPattern pattern;
    std::size_t i = 0;
    for (const std::int32_t code : codes) {
        pattern.steps[i++] = {11, 100, code, 2};
    }
    for (const std::int32_t code : codes) {
        pattern.steps[i++] = {kArpRest, 100, code, 0};
    }
    // With n codes the pattern holds 2n steps, so the loop point is 2n, for example 6 for three
    // codes.
    pattern.loopPoint = static_cast<std::int32_t>(i);
    return pattern;
}

// These match the captions below: 7 is listed as 1/8 and 10 as the quarter.
constexpr std::int32_t kEighth = 7;
constexpr std::int32_t kQuarter = 10;

}  // namespace

StaffSampler::StaffSampler(ModuleRoot& root, QWidget* parent)
    : HostedDialog("Staff", false, &root, parent) {
    setWindowFlag(Qt::Window);
    setWindowTitle(QStringLiteral("Staff"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(4);
    int placed = 0;
    // Captions and staves alternate in rows: placed 0 and 1 use rows 0 and 1, placed 2 and 3 use
    // rows 2 and 3, so two staves share each pair of rows.
    const auto add = [&](const char* caption, const ArpPattern& pattern, int selected) {
        const int row = placed / 2 * 2;
        const int column = placed % 2;
        ++placed;
        grid->addWidget(AddLabel(QString::fromUtf8(caption)), row, column);
        auto* staff = Add<StaffWidget, StaffCtrl>([&](StaffCtrl& model) {
            model.SetPattern(pattern);
            model.SetSelectedStep(selected);
        });
        grid->addWidget(staff, row + 1, column);
        staves_.push_back(staff);
    };
    // Passing 2 selects the third step, which is also the one with a repeat of 2.
    add("An arp pattern, its third step selected",
        SamplePattern({{0, kEighth},
                       {4, kEighth, 2},
                       {7, kEighth},
                       {kArpTie, kEighth},
                       {kArpRest, kEighth},
                       {kArpSkip, kEighth},
                       {24, kEighth},
                       {38, kEighth},
                       {-45, kQuarter},
                       {-15, 9},
                       {13, 4},
                       {-20, kEighth}}),
        2);
    // This and every later staff passes -1 instead of a step index.
    add("Sharps, flats and ledger lines",
        SamplePattern({{-24, kQuarter},
                       {-22, kQuarter},
                       {-13, kQuarter},
                       {-8, kQuarter},
                       {1, kQuarter},
                       {3, kQuarter},
                       {6, kQuarter},
                       {10, kQuarter},
                       {21, kQuarter},
                       {23, kQuarter}}),
        -1);
    add("1/32, dotted 1/32, 1/16, dotted 1/16, 1/8, dotted 1/8", Values({1, 3, 4, 6, 7, 9}, false),
        -1);
    add("Their rests", Values({1, 3, 4, 6, 7, 9}, true), -1);
    add("Quarter, dotted quarter, half, dotted half, whole, dotted whole, double whole",
        Values({10, 12, 13, 15, 16, 18, 19}, false), -1);
    add("Their rests", Values({10, 12, 13, 15, 16, 18, 19}, true), -1);
    add("Triplets of 1/16, 1/8 and quarter, then their rests", Triplets({2, 5, 8}), -1);
    add("Triplets of half, whole and double whole, then their rests", Triplets({11, 14, 17}), -1);
}

}  // namespace tonarch
