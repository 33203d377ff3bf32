/*
 * Shows a non-editable list of the user presets, each as its number and name, and returns the
 * position picked.
 */
#include "ui/preseteditor/AskSavePreset.h"

#include <QInputDialog>
#include <QStringList>
#include <algorithm>

#include "catalogue/SimmData.h"
#include "module/link/Proteus.h"
#include "windows/preseteditor/EditPopup.h"

namespace tonarch {

std::optional<std::int32_t> AskSavePreset(QWidget* parent, std::int32_t proposed,
                                          Proteus& proteus) {
    // The user bank's presets by number and name, as the module lists them.
    const std::int32_t count = EditPopup::UserPresetCount(proteus.Simms());
    // With no user presets, no dialog is shown and the result is none.
    if (count <= 0) {
        return std::nullopt;
    }
    QStringList presets;
    for (std::int32_t number = 0; number < count; ++number) {
        presets << QStringLiteral("%1  %2").arg(
            QString::fromStdString(Proteus::FormatObjectNumber(number)),
            QString::fromStdString(proteus.LookupObjectName(kObjectPreset, 0, number)));
    }
    bool ok = false;
    const QString chosen = QInputDialog::getItem(
        parent, QStringLiteral("Save Preset"), QStringLiteral("Save the preset into:"), presets,
        static_cast<int>(std::clamp(proposed, 0, count - 1)), false, &ok);
    if (!ok) {
        return std::nullopt;
    }
    // The chosen text is mapped back to its position in the list, which is the preset's number.
    return static_cast<std::int32_t>(presets.indexOf(chosen));
}

}  // namespace tonarch
