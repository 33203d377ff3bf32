#pragma once

// The main panel's editors as the program makes them, without windows, for tests that drive the
// panel's presenter on the virtual module.
#include <memory>
#include <string>

#include "controls/dialogs/ItemListModel.h"
#include "controls/dialogs/NameSelection.h"
#include "module/EmulatorProteusFixture.h"
#include "module/Proteus.h"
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

// The main panel's presenter on a connected virtual module, its editors made by the factory
// above. A test connects the module (after setting up its faults, say) and then builds the panel.
class PanelEditorTest : public EmulatorProteusTest {
protected:
    void TearDown() override {
        view.reset();
        if (module) {
            module->ClosePort();
            module.reset();
        }
        EmulatorProteusTest::TearDown();
    }

    // The module opened until it has been read whole; warmStart false reads every value anew.
    void ConnectModule(bool warmStart = true) {
        AddModule(emulator::ArpModuleProfile());
        module = std::make_unique<Proteus>(devices, clock);
        if (!warmStart) {
            module->WarmStart().SetEnabled(false);
        }
        ASSERT_TRUE(module->OpenPort(TestPortSettings(kDevice)));
        Settle();
        ASSERT_TRUE(module->IsInitialised());
    }

    // The panel as the program opens it on the connected module.
    void BuildPanel() {
        source = std::make_unique<ProteusNameSource>(*module);
        factory.source = source.get();
        factory.proteus = module.get();
        view = std::make_unique<MainPanelPresenter>(*module, nullptr, factory);
        factory.view = view.get();
        view->OnWindowCreated();
        view->OnModuleConnected();
        Settle();
    }

    // Lets the module and the program answer each other until nothing is left to say.
    void Settle() {
        for (int round = 0; round < 3; ++round) {
            pair->Flush();
            module->Window().DispatchPending();
        }
    }

    std::unique_ptr<Proteus> module;
    std::unique_ptr<ProteusNameSource> source;
    PanelEditorFactory factory;
    std::unique_ptr<MainPanelPresenter> view;
};

}  // namespace tonarch
