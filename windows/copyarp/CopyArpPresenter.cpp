/*
 * Holds the arp copy source without a window. Start copies the arp pattern selection under the
 * presenter's source number and notifies controls, after which the constructor registers the
 * record.
 */
#include "windows/copyarp/CopyArpPresenter.h"

#include "catalogue/parameters/ParameterNumbers.h"

namespace tonarch {

CopyArpPresenter::CopyArpPresenter(std::string title, ControlListener* parent)
    : LocalRecordDialog(std::move(title), parent, kTooltip) {
    Start();
    RegisterParameter(source_);
}

void CopyArpPresenter::Start() {
    source_ = CopyOfOwners(ARP_PATTERN_SELECT, kSourceNumber);
    NotifyControls(source_);
    Changed();
}

}  // namespace tonarch
