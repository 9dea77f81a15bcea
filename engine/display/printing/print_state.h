// The editor's printer choice and the flags of a running print: one per process, used on the
// user-interface thread only.
//
// The queue chosen by a printer spec or the queue dialog stays until the next one. The front
// end's printer device layer reaches queues and draws pages; it registers itself here as the
// `PrinterHost`, so the engine never includes the front end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/display/printing/print_device.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

class PrinterHost {
  public:
    virtual ~PrinterHost() = default;
    // The chosen queue changed: drop what belongs to the old one (its device, its data), so
    // the next print opens the new queue.
    virtual void QueueChanged() = 0;
    // Makes *queue name a queue that can be printed on: an unknown one is forgotten, none
    // becomes the default queue. False when no printer can be had.
    virtual bool UsableQueue(std::string* queue) = 0;
    // Shows the queue dialog on *queue (empty: the default queue); a queue picked with OK
    // replaces it, Cancel keeps it.
    virtual void ChooseQueue(std::string* queue) = 0;
    // Opens the chosen queue (the default printer when none is chosen) and starts a document:
    // 0 and the device, kErrUnableToStartPrinter or kErrPrintingFailed.
    virtual int StartDocument(const std::string& queue, const std::string& job_name,
                              PrintDevice** device) = 0;
    // Ends the document started last (nothing when it was aborted): 0 or kErrPrintingFailed.
    virtual int EndDocument() = 0;
    // Disables (true) the user interface for the time of a print, and enables it again.
    virtual void SetPrintModal(bool modal) = 0;
    // The printer translations of a print font asked for by name: face and size (points) may
    // change.
    virtual void TranslatePrintFont(std::string* face, int32_t* size) = 0;
};

struct PrintState {
    std::string queue;       // the chosen queue, whole; empty: none chosen yet
    bool spec_read = false;  // a printer spec was taken once
    bool cancel = false;     // a cancel was asked for during the running print
    bool printing = false;   // a print runs (a second one from a timer or event is refused)
    bool in_callback = false;
    PrinterHost* host = nullptr;
};

PrintState& Printing();

// Takes a printer spec ("queue,anything") for option 'S' (with a non-empty spec, then shows
// the queue dialog), 'R' (always) or 'I' (only the first time); returns the chosen queue
// followed by ",".
std::string ApplyPrinterSpec(std::string_view spec, char option);

}  // namespace engine
