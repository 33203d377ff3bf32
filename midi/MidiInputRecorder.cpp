#include "midi/MidiInputRecorder.h"

#include <algorithm>

#include "midi/MidiMessageBytes.h"

namespace tonarch {

namespace {

constexpr std::uint8_t kSysExStart = 0xF0;
constexpr std::uint8_t kSysExEnd = 0xF7;
constexpr std::uint8_t kFirstRealTime = 0xF8;

bool IsStatus(std::uint8_t byte) {
    return byte >= 0x80;
}

}  // namespace

MidiInputRecorder::MidiInputRecorder(ReportFn report, std::atomic<std::uint64_t>* dropCounter)
    : report_(std::move(report)), dropCounter_(dropCounter) {}

void MidiInputRecorder::AddBuffer(MidiHeader* header) {
    header->bytesRecorded = 0;
    queue_.push_back(header);
}

std::size_t MidiInputRecorder::Room() const {
    std::size_t room = 0;
    for (const MidiHeader* header : queue_) {
        room += header->bufferLength - header->bytesRecorded;
    }
    return room;
}

void MidiInputRecorder::Start() {
    started_ = true;
}

void MidiInputRecorder::Stop() {
    started_ = false;
    if (inSysEx_) {
        EndSysEx(MidiReport::LongData);
    }
}

void MidiInputRecorder::Reset() {
    started_ = false;
    inSysEx_ = false;
    droppingSysEx_ = false;
    while (!queue_.empty()) {
        ReturnFront(MidiReport::LongData);
    }
}

void MidiInputRecorder::Discard() {
    started_ = false;
    inSysEx_ = false;
    droppingSysEx_ = false;
    queue_.clear();
}

void MidiInputRecorder::Receive(const std::uint8_t* bytes, std::size_t count) {
    if (bytes == nullptr || count == 0) {
        return;
    }
    if (!started_) {
        CountDrop();
        return;
    }
    std::size_t index = 0;
    // A report may stop or reset the recorder (the device runs its calls in place then).
    while (index < count && started_) {
        if (inSysEx_) {
            index = ContinueSysEx(bytes, count, index);
        } else if (bytes[index] == kSysExStart) {
            inSysEx_ = true;
            droppingSysEx_ = false;
            StoreSysExByte(kSysExStart);
            ++index;
        } else {
            index = ReceiveShort(bytes, count, index);
        }
    }
}

std::size_t MidiInputRecorder::ContinueSysEx(const std::uint8_t* bytes, std::size_t count,
                                             std::size_t index) {
    while (index < count && inSysEx_) {
        const std::uint8_t byte = bytes[index];
        if (byte >= kFirstRealTime) {
            // Real-time messages may come in the middle of a SysEx; they are not part of it.
            report_(MidiReport::Data, byte, nullptr);
            ++index;
            continue;
        }
        if (IsStatus(byte) && byte != kSysExEnd) {
            // Any other status byte cuts the SysEx short; the new message is read normally.
            EndSysEx(MidiReport::LongError);
            return index;
        }
        StoreSysExByte(byte);
        ++index;
        if (byte == kSysExEnd) {
            EndSysEx(MidiReport::LongData);
            return index;
        }
    }
    return index;
}

std::size_t MidiInputRecorder::ReceiveShort(const std::uint8_t* bytes, std::size_t count,
                                            std::size_t index) {
    const std::uint8_t status = bytes[index];
    const std::size_t length = ShortMessageLength(status);
    bool valid = length > 0 && index + length <= count;
    for (std::size_t i = 1; valid && i < length; ++i) {
        valid = !IsStatus(bytes[index + i]);
    }
    if (valid) {
        report_(MidiReport::Data, PackShortMessageBytes(bytes + index, length), nullptr);
        return index + length;
    }
    // A data byte without a status, a lone F7, or a message cut short: reported as it came, and
    // reading goes on at the next status byte.
    const std::size_t available = std::min<std::size_t>(3, count - index);
    report_(MidiReport::Error, PackShortMessageBytes(bytes + index, available), nullptr);
    ++index;
    while (index < count && !IsStatus(bytes[index])) {
        ++index;
    }
    return index;
}

void MidiInputRecorder::StoreSysExByte(std::uint8_t byte) {
    if (droppingSysEx_) {
        return;
    }
    if (queue_.empty()) {
        droppingSysEx_ = true;
        CountDrop();
        return;
    }
    MidiHeader* header = queue_.front();
    header->data[header->bytesRecorded] = byte;
    ++header->bytesRecorded;
    if (header->bytesRecorded >= header->bufferLength) {
        ReturnFront(MidiReport::LongData);
    }
}

void MidiInputRecorder::EndSysEx(MidiReport report) {
    // A buffer at the front that holds bytes holds this SysEx's last ones: buffers come back as
    // soon as they are full, and every SysEx ends here.
    if (!droppingSysEx_ && !queue_.empty() && queue_.front()->bytesRecorded > 0) {
        ReturnFront(report);
    }
    inSysEx_ = false;
    droppingSysEx_ = false;
}

void MidiInputRecorder::ReturnFront(MidiReport report) {
    MidiHeader* header = queue_.front();
    queue_.pop_front();
    report_(report, 0, header);
}

void MidiInputRecorder::CountDrop() {
    ++dropped_;
    if (dropCounter_ != nullptr) {
        dropCounter_->fetch_add(1);
    }
}

}  // namespace tonarch
