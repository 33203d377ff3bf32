#pragma once

// The main panel's editors as the program makes them, without windows, for tests that drive the
// panel's presenter on the virtual module.
#include <memory>
#include <string>

#include "controls/dialogs/NameSelection.h"
#include "module/link/Proteus.h"
#include "windows/arpeditor/ArpEditPopup.h"
#include "windows/controllers/ControllerPopup.h"
#include "windows/mainpanel/MainPanelPresenter.h"
#include "windows/mainpanel/WindowlessPopup.h"
#include "windows/mastereditor/MasterArpsPopup.h"
#include "windows/mastereditor/MasterPopup.h"
#include "windows/preseteditor/EditPopup.h"
#include "windows/setupeditor/SetupInfoPopup.h"
#include "windows/subeditors/SubEditors.h"
#include "windows/tuningeditor/TuningEditPopup.h"

namespace tonarch {

// The panel's popups as the program makes them: the real presenter of every editor that has
// one, each owning what its window owns.
class PanelEditorFactory : public PanelPopupFactory {
public:
    std::unique_ptr<PanelPopup> MakeSelectionPopup(const std::string& name, int kind) override {
        return std::make_unique<WindowlessPopup>(
            std::make_unique<NameSelectionPopupBase>(name, kind, view, *source));
    }
    std::unique_ptr<PanelPopup> MakeEditorPopup(const std::string& name) override {
        if (name == EditPopup::kName) {
            auto editor = std::make_unique<EditPopup>(*view, *proteus);
            EditPopup& owner = *editor;
            owner.InitialiseWindow([this, &owner](const std::string& owned) {
                std::unique_ptr<PopupBase> logic;
                if (owned == TuningEditPopup::kName) {
                    logic = std::make_unique<TuningEditPopup>(owner, *proteus);
                } else {
                    logic = MakeSubEditor(owned, owner, *proteus);
                }
                if (logic == nullptr) {
                    logic = std::make_unique<Popup>(owned, false, &owner);
                }
                return std::make_unique<WindowlessPopup>(std::move(logic));
            });
            return std::make_unique<WindowlessPopup>(std::move(editor));
        }
        if (name == MasterPopup::kName) {
            auto master = std::make_unique<MasterPopup>(*view, *proteus);
            MasterPopup& owner = *master;
            owner.InitialiseWindow([this, &owner](const std::string&) {
                auto arps = std::make_unique<MasterArpsPopup>(owner, *proteus);
                MasterArpsPopup& arpsOwner = *arps;
                arpsOwner.InitialiseWindow([&arpsOwner](const std::string& beats) {
                    return std::make_unique<WindowlessPopup>(
                        std::make_unique<Popup>(beats, false, &arpsOwner));
                });
                return std::make_unique<WindowlessPopup>(std::move(arps));
            });
            return std::make_unique<WindowlessPopup>(std::move(master));
        }
        if (name == SetupInfoPopup::kName) {
            return std::make_unique<WindowlessPopup>(
                std::make_unique<SetupInfoPopup>(*view, *proteus));
        }
        if (name == ControllerPopup::kName) {
            return std::make_unique<WindowlessPopup>(
                std::make_unique<ControllerPopup>(*view, *proteus));
        }
        if (name == ArpEditPopup::kName) {
            return std::make_unique<WindowlessPopup>(
                std::make_unique<ArpEditPopup>(*view, *proteus));
        }
        return std::make_unique<WindowlessPopup>(std::make_unique<Popup>(name, true, view));
    }
    MainPanelPresenter* view = nullptr;
    Proteus* proteus = nullptr;
    ObjectNameSource* source = nullptr;
};

struct PanelEditorHolder : PopupListener {
    bool OnPopupClosing() override { return true; }
};

}  // namespace tonarch
