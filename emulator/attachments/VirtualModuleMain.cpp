// tonarch-virtual-module: modules of the family on the system's MIDI server, for the editor or
// any other MIDI program to talk to. Runs until interrupted; the user memory of the first module
// can be kept in a file between runs.
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "emulator/attachments/BuiltInVirtualModule.h"
#include "emulator/attachments/MidiServerAttachment.h"
#include "emulator/attachments/StateFile.h"
#include "emulator/attachments/VirtualModuleOptions.h"
#include "emulator/attachments/VirtualModulePort.h"
#include "midi/RtMidiBackend.h"
#include "services/ProgramVersion.h"

namespace tonarch::emulator {
namespace {

int Run(const VirtualModuleOptions& options) {
    const auto profile = FindProfile(options.profile);
    if (!profile) {
        std::cerr << "unknown profile " << options.profile << "\n";
        return 2;
    }
    // Termination requests are taken by this thread, so they are blocked before any other
    // thread starts and inherits the mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    VirtualModulePort port;
    SetUpVirtualModulePort(port, *profile, options);
    // Before "ready", so that a run that failed can be repeated with the same losses.
    if (options.loseOneIn != 0) {
        std::cout << "losing one message in " << options.loseOneIn << " each way, seed "
                  << options.seed << std::endl;
    }
    for (const ValueAnswerRule& rule : options.valueAnswers) {
        std::cout << "answering parameter " << rule.parameter << " with " << rule.value
                  << std::endl;
    }
    std::string error;
    if (!options.stateFile.empty() && std::filesystem::exists(options.stateFile)) {
        const bool loaded = port.WithModule(0, [&](VirtualModule& module) {
            return LoadModuleStateFile(module, options.stateFile, error);
        });
        if (!loaded) {
            std::cerr << "cannot load the state: " << error << "\n";
            return 1;
        }
    }
    RtMidiBackend backend(options.api);
    MidiServerAttachment attachment(port, backend);
    if (!attachment.Open(options.name, error)) {
        std::cerr << error << " (" << MidiApiName(options.api) << ")\n";
        return 1;
    }
    std::cout << "ready: " << profile->key << " at device id " << options.deviceId << " on "
              << MidiApiName(options.api) << " ports \"" << options.name << " in\" and \""
              << options.name << " out\"" << std::endl;
    int received = 0;
    sigwait(&signals, &received);
    attachment.Close();
    // On standard error, so that a script that lost a message can tell on which side.
    const MidiServerAttachment::Traffic traffic = attachment.Counts();
    std::cerr << "traffic: " << traffic.received << " messages received, " << traffic.sent
              << " sent, " << traffic.lostOnInput << " lost on input" << std::endl;
    if (options.loseOneIn != 0) {
        FaultPlan::RandomLosses losses;
        port.WithFaults([&](FaultPlan& faults) { losses = faults.RandomLossCounts(); });
        std::cerr << "lost on purpose: " << losses.incoming << " messages received, "
                  << losses.outgoing << " to be sent (seed " << options.seed << ")" << std::endl;
    }
    if (!options.stateFile.empty()) {
        const bool saved = port.WithModule(0, [&](VirtualModule& module) {
            return SaveModuleStateFile(module, options.stateFile, error);
        });
        if (!saved) {
            std::cerr << "cannot save the state: " << error << "\n";
            return 1;
        }
    }
    return 0;
}

}  // namespace
}  // namespace tonarch::emulator

int main(int argc, char** argv) {
    try {
        using namespace tonarch::emulator;
        const ParsedVirtualModuleOptions parsed =
            ParseVirtualModuleOptions(std::vector<std::string>(argv + 1, argv + argc),
                                      tonarch::MidiApiFromEnvironment(tonarch::MidiApi::Alsa));
        switch (parsed.action) {
            case VirtualModuleAction::kHelp:
                PrintVirtualModuleUsage(std::cout);
                return 0;
            case VirtualModuleAction::kVersion:
                std::cout << "tonarch-virtual-module " << tonarch::ProgramVersionText() << "\n";
                return 0;
            case VirtualModuleAction::kListProfiles:
                for (const ModuleProfile& profile : AllProfiles()) {
                    std::cout << profile.key << ": " << profile.description << "\n";
                }
                return 0;
            case VirtualModuleAction::kRun:
                break;
        }
        if (!parsed.options) {
            std::cerr << "tonarch-virtual-module: " << parsed.problem << "\n";
            if (parsed.showUsage) {
                PrintVirtualModuleUsage(std::cerr);
            }
            return 2;
        }
        return Run(*parsed.options);
    } catch (const std::exception& e) {
        std::cerr << "tonarch-virtual-module: " << e.what() << "\n";
        return 1;
    }
}
