/*
 * Shows the edited layer's three envelopes side by side, each graph bound to copies of the
 * module's records. EnvelopeNumbers reorders each envelope's parameter numbers from the module's
 * layout into the graph's order, and AddGraph fetches each record, reads its value and range, and
 * keeps it in the inherited deque so the pointers given to the graph stay valid.
 */
#include "gallery/samplers/EnvGraphSampler.h"

#include <QGridLayout>

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/ModuleRoot.h"
#include "module/Proteus.h"
#include "ui/widgets/EnvGraphWidget.h"

namespace tonarch {

// Example with first = F: graph stage 1 (attack 2) is module slot 3, so numbers[1] = F + 6 for its
// rate and numbers[1 + kStages] = F + 7 for its level.
std::array<std::int32_t, EnvGraphCtrl::kRecords> EnvelopeNumbers(std::int32_t first) {
    // On the module each stage's rate is followed by its level, in the order attack 1, decay 1,
    // release 1, attack 2, decay 2, release 2.
    constexpr std::array<int, EnvGraphCtrl::kStages> kModuleStage{0, 3, 1, 4, 2, 5};
    std::array<std::int32_t, EnvGraphCtrl::kRecords> numbers{};
    for (std::size_t stage = 0; stage < kModuleStage.size(); ++stage) {
        const std::int32_t rate = first + 2 * kModuleStage[stage];
        numbers[stage] = rate;
        numbers[stage + EnvGraphCtrl::kStages] = rate + 1;
    }
    return numbers;
}

EnvGraphSampler::EnvGraphSampler(ModuleRoot& root, QWidget* parent)
    : HostedDialog("Envelope Graph", false, &root, parent) {
    setWindowFlag(Qt::Window);
    setWindowTitle(QStringLiteral("Envelope Graph"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    volume_ = AddGraph(LAYER_VENV_ATK1_RATE, QStringLiteral("Volume Envelope"), 20149);
    filter_ = AddGraph(LAYER_FENV_ATK1_RATE, QStringLiteral("Filter Envelope"), 20158);
    auxiliary_ = AddGraph(LAYER_AENV_ATK1_RATE, QStringLiteral("&Auxilliary Envelope"), 20152);
    grid->addWidget(volume_, 0, 0);
    grid->addWidget(filter_, 0, 1);
    grid->addWidget(auxiliary_, 0, 2);
    // Only the volume graph gets the focus frame.
    volume_->SetShowFocus(true);
}

EnvGraphWidget* EnvGraphSampler::AddGraph(std::int32_t first, const QString& caption,
                                          int tooltipId) {
    Proteus& proteus = *Parent()->GetProteus();
    std::vector<Parameter*> bound;
    for (const std::int32_t number : EnvelopeNumbers(first)) {
        // Each record is fetched and refreshed from the module before being stored, so the graph
        // opens on current values.
        Parameter record = proteus.FindParameter(number);
        ParameterRequestWithMinMax(record);
        records.push_back(record);
        // The pointer is taken from the deque element, not the local copy, because deque growth
        // leaves earlier elements in place.
        bound.push_back(&records.back());
    }
    auto* view = Add<EnvGraphWidget, EnvGraphCtrl>([&](EnvGraphCtrl& model) {
        model.Bind(&proteus.LayerDependencies(), 0, bound);
        model.Register(tooltipId);
    });
    view->SetCaption(caption);
    return view;
}

}  // namespace tonarch
