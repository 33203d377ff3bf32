#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/parameters/DependencySets.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/ModuleRoot.h"
#include "controls/WaitCursor.h"
#include "controls/WindowCommands.h"
#include "controls/dialogs/Popup.h"
#include "windows/mainpanel/FrameStatus.h"
#include "windows/mainpanel/PanelControls.h"
#include "windows/mainpanel/PanelTexts.h"

namespace tonarch {

class ButtonCtrl;
class KeyBoardCtrl;
class KeyboardPanel;
class MenuCtrl;
class PopupSwitchCtrl;
class SelectCtrl;
class SwitchCtrl;
class TrackerCtrl;

// A popup window the panel owns: its logic, and what the window knows of itself.
class PanelPopup {
public:
    virtual ~PanelPopup() = default;
    virtual PopupBase& Logic() = 0;
    // The window is on the screen.
    virtual bool IsShown() const = 0;
    virtual void TakeFocus() = 0;
};

// Makes the panel's popups, each window created hidden; the logic enters the panel's registry
// and its controls when the window is initialised. The windows implement it, tests fake it.
class PanelPopupFactory {
public:
    virtual ~PanelPopupFactory() = default;
    virtual std::unique_ptr<PanelPopup> MakeSelectionPopup(const std::string& name, int kind) = 0;
    // A top-level window for an editor still to come: it says so, and opens and closes like the
    // editor will.
    virtual std::unique_ptr<PanelPopup> MakeEditorPopup(const std::string& name) = 0;
};

// What the panel's window shows of the presenter; each hook may be empty.
struct MainPanelHooks {
    // The frame's status bar.
    std::function<void(const std::string&)> showStatus;
    // The progress label or bar changed.
    std::function<void()> progressChanged;
    // The port labels changed.
    std::function<void()> portsChanged;
    // The Undo and Redo commands and the "&Setup" switch may have changed.
    std::function<void()> undoStateChanged;
    // Which controls are shown changed (the arp controls).
    std::function<void()> layoutChanged;
    // Redraw at once: a wait for the module is in progress.
    std::function<void()> repaint;
    // The main window takes the focus.
    std::function<void()> focusMainWindow;
    // The channel or its preset may have changed: the display shows them again.
    std::function<void()> displayChanged;
    // The module connected (true) or went (false), after the panel followed.
    std::function<void(bool connected)> connectionChanged;
};

// A control the panel made, with what kind it is: each pointer is set for the kinds the control
// is, so that a window places its widget over the right kind without asking.
struct PanelControl {
    ControlBase* control = nullptr;
    TrackerCtrl* tracker = nullptr;
    // Buttons and every kind of switch.
    ButtonCtrl* button = nullptr;
    // Switches, lit buttons and popup switches.
    SwitchCtrl* toggle = nullptr;
    PopupSwitchCtrl* popupSwitch = nullptr;
    MenuCtrl* menu = nullptr;
    SelectCtrl* selector = nullptr;
};

// The progress of a long operation as the panel shows it.
struct PanelProgress {
    bool active = false;
    std::string text;
    int minimum = 0;
    int maximum = 0;
    int position = 0;
};

// The main panel without pixels: the root of the routing and the module object's listener. It
// owns its controls (made from the panel's table), its own records, the popups and their
// registry, and the undo history of the edits made on it. The window places a widget over each
// control by item and shows what the hooks tell.
class MainPanelPresenter : public ModuleRoot {
public:
    // The own records' numbers in the order they are registered.
    static constexpr std::array<std::int32_t, 13> kOwnNumbers{
        CommandNumber(WindowCommand::kSoundsOff),
        CommandNumber(WindowCommand::kEditArp),
        CommandNumber(WindowCommand::kKeyboardLatch),
        CommandNumber(WindowCommand::kKeyboardRepeat),
        CommandNumber(WindowCommand::kKeyboardChord),
        CommandNumber(WindowCommand::kKeyboardClear),
        AUDITION_BUTTON,
        CommandNumber(WindowCommand::kEditControllers),
        CommandNumber(WindowCommand::kEditPreset),
        CommandNumber(WindowCommand::kEditSetup),
        START_UNDO,
        END_UNDO,
        UPLOAD_SYSEX};
    static constexpr int kPanelTooltip = 20400;
    // The popups in the order they are made and deleted (the log window goes last).
    static constexpr std::array<const char*, 6> kSelectionPopups{
        "PresetSelection", "InstrumentSelection", "ArpSelection",
        "SetupSelection",  "DemoSelection",       "RiffSelection"};
    static constexpr std::array<const char*, 5> kEditorPopups{"Master", "Edit", "Controllers",
                                                              "ArpEdit", "SetupInfo"};
    static constexpr const char* kLogName = "Message Log";

    MainPanelPresenter(Proteus& proteus, MidiPort* altPort, PanelPopupFactory& factory);
    ~MainPanelPresenter() override;

    void SetHooks(MainPanelHooks hooks) { hooks_ = std::move(hooks); }
    // The device names of the module's input and output (the labels 1142 and 1140).
    void SetPortNamesSource(std::function<std::pair<std::string, std::string>()> source) {
        portNames_ = std::move(source);
    }
    // The keyboard strip's keyboard and switches, which play through this panel.
    void AttachKeyboard(KeyboardPanel* panel, KeyBoardCtrl* keyboard);
    // The log window, made with the panel's window; it lives until the panel goes.
    void SetLogWindow(std::unique_ptr<PanelPopup> log) { log_ = std::move(log); }
    // The window exists: progress is shown from now on. Disables every control until a module
    // connects.
    void OnWindowCreated();

    // Controls by item; none for an item the keyboard strip makes.
    ControlBase* Control(int item) const;
    // The control of an item of that kind (a button: any button or switch).
    TrackerCtrl& Tracker(int item) const { return *Made(item).tracker; }
    ButtonCtrl& Button(int item) const { return *Made(item).button; }
    MenuCtrl& Menu(int item) const { return *Made(item).menu; }
    const std::vector<std::pair<const PanelControlRow*, ControlBase*>>& ControlsInOrder() const {
        return made_;
    }
    TrackerCtrl& ChannelSlider() const;
    TrackerCtrl& VolumeSlider() const;
    TrackerCtrl& PanSlider() const;
    SelectCtrl& PresetSelector() const;
    SwitchCtrl& AuditionSwitch() const;
    ButtonCtrl& SoundsOffButton() const;
    PopupSwitchCtrl& PopupSwitch(int item) const;
    const std::vector<Parameter*>& OwnRecords() const { return ownOrder_; }
    Parameter& ChannelPresetRecord() { return channelPreset_; }

    bool ArpControlsShown() const { return arpShown_; }
    // The labels 1142 and 1140: the devices of the module's input and output.
    std::string InputPortLabel() const { return "MIDI In: " + inputPort_; }
    std::string OutputPortLabel() const { return "MIDI Out: " + outputPort_; }
    const PanelProgress& Progress() const { return progress_; }
    // The wait cursors the progress display holds now.
    std::size_t ProgressCursors() const { return progressCursors_.size(); }
    // The popup the panel made under name; none before the first connection.
    PanelPopup* FindPanelPopup(const std::string& name) const;
    bool SetupSwitchEnabled() const;
    // What the display shows now (names may be asked of the module, so never while painting).
    PanelDisplayTexts DisplayTexts();
    // The status bar's words for the link as the panel last heard of it; connected is false
    // while a disconnection is told (the module object still counts itself connected then).
    std::string ConnectionText(bool connected) const;

    // Ctrl+Tab: from the popup holding the focus (none: the panel or main window), the next
    // shown popup takes it, or the main window. Returns the name of the popup given the focus.
    std::optional<std::string> CycleFocus(const std::optional<std::string>& focusedPopup);
    // The labels 1140 and 1142 again (after Configure MIDI).
    void UpdatePortLabels();
    // The alternate port connected: the channel's range follows.
    void UpdateChannelRange();
    // Sounds Off: every note and sound of every channel off (also the button's edit).
    void SoundsOff();

    bool ParameterEdit(Parameter& parameter) override;
    void OnModuleConnected() override;
    void OnParameterChanged(const Parameter& parameter) override;
    void OnModuleDisconnected() override;
    void OnConnectionStateChanged() override;
    void OnModuleDataChanged() override;
    void OnWaiting() override;
    void OnProgressStart(int minimum, int maximum, const std::string& text) override;
    void OnProgressText(const std::string& text) override;
    void OnProgressStep() override;
    void OnProgressEnd() override;
    void OnSysExSent(const std::uint8_t* bytes, std::size_t count) override;
    void OnShortMessageSent(std::uint32_t message) override;

protected:
    std::optional<bool> HandleOwnNumber(Parameter& parameter) override;
    void UpdateUndoState() override;
    Parameter* OwnRecord(std::int32_t number) override;
    bool ApplyParameter(Parameter& entry) override;

private:
    void MakeControls();
    std::unique_ptr<ControlBase> MakeControl(const PanelControlRow& row, PanelControl& kinds);
    const PanelControl& Made(int item) const { return byItem_.at(item); }
    const DependencySet* DependenciesOf(PanelDependencies dependencies) const;
    void EnableControls(bool enabled);
    void MakePopups();
    // The preset now playing on the basic channel, handed to the selector only.
    void FollowChannelPreset();
    bool ChangeProbe();
    bool ReplayOnKeyboard(Parameter& entry);
    void ApplyChannelRange();

    PanelPopupFactory& factory_;
    MainPanelHooks hooks_;
    std::function<std::pair<std::string, std::string>()> portNames_;
    std::map<std::int32_t, Parameter> own_;
    std::vector<Parameter*> ownOrder_;
    // The selector's copy of the channel's preset, so that it sees the change it is handed.
    Parameter channelPreset_;
    // The name the display shows for the channel's preset, asked of the module once for each
    // preset shown and again after a preset selection, a change of a preset name or of the
    // module's data: an edit of anything else redraws the display without a name request.
    struct ShownName {
        std::int32_t romId = 0;
        std::int32_t number = 0;
        std::string name;
    };
    std::optional<ShownName> shownName_;
    std::vector<std::unique_ptr<ControlBase>> controls_;
    std::vector<std::pair<const PanelControlRow*, ControlBase*>> made_;
    std::map<int, PanelControl> byItem_;
    KeyboardPanel* keyboardPanel_ = nullptr;
    KeyBoardCtrl* keyboard_ = nullptr;
    std::map<std::string, std::unique_ptr<PanelPopup>> popups_;
    std::unique_ptr<PanelPopup> log_;
    bool windowCreated_ = false;
    bool arpShown_ = false;
    ModuleReadingWatch reading_;
    std::string inputPort_;
    std::string outputPort_;
    PanelProgress progress_;
    std::vector<std::unique_ptr<ControlWaitCursor>> progressCursors_;
    // The keyboard panel passes on an edit an undo handed it: it reaches the module object,
    // not the history.
    bool keyboardReplay_ = false;
    // Set while an edit made on the panel is applied (not an undo or redo).
    bool newEdit_ = false;
};

// Stops audition while the channel changes and starts it again afterwards on the new channel.
class RestoreAudition {
public:
    RestoreAudition(Proteus& proteus, const Parameter& audition);
    ~RestoreAudition();
    RestoreAudition(const RestoreAudition&) = delete;
    RestoreAudition& operator=(const RestoreAudition&) = delete;

private:
    Proteus& proteus_;
    bool wasOn_;
};

}  // namespace tonarch
