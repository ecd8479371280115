/*
 * Runs a print run in a fixed order: the setup hook, then beforePrint, then the report drawing on
 * a canvas, and then output to the chosen destination. Hooks set on the object take precedence
 * over the process-wide defaults from setDefaultHooks, which live in function-local statics.
 */
#include "platform/print/report_system.h"

#include "platform/print/print_output.h"

namespace kelvaro::print {

namespace {
ReportSystem::SetupHook &defaultSetup()
{
    static ReportSystem::SetupHook h;
    return h;
}

ReportSystem::PreviewHook &defaultPreview()
{
    static ReportSystem::PreviewHook h;
    return h;
}
} // namespace

void ReportSystem::setDefaultHooks(SetupHook setup, PreviewHook preview)
{
    defaultSetup() = std::move(setup);
    defaultPreview() = std::move(preview);
}

bool ReportSystem::execute(const std::function<void(PageCanvas &)> &report)
{
    return tryExecute([&report](PageCanvas &canvas) {
        report(canvas);
        return true;
    });
}

bool ReportSystem::tryExecute(const std::function<bool(PageCanvas &)> &report)
{
    // Reset on every run, so a destination chosen in the setup window lasts only for that run.
    destination = defaultDestination;
    setupCancelled = false;
    if (showSetup) {
        const SetupHook &setup = onSetup ? onSetup : defaultSetup();
        // A missing setup hook lets the run go on as if confirmed; only a hook that returns false
        // marks the run cancelled.
        if (setup && !setup(*this)) {
            setupCancelled = true;
            return false;
        }
    }
    if (beforePrint && !beforePrint(*this))
        return false;
    PageCanvas canvas(pageSize, title);
    if (!report(canvas))
        return false;
    PageDocument doc = canvas.takeDocument();
    return output(doc);
}

bool ReportSystem::output(PageDocument &doc)
{
    switch (destination) {
    case Destination::File:
        // File and printer output take only the pages from firstPage..lastPage or the selection
        // text, while the preview gets the whole document.
        return writePdf(doc, outputFileName, selectPages(doc.pageCount(), {firstPage, lastPage}, selection));
    case Destination::Printer:
        return print(doc);
    case Destination::Preview: {
        const PreviewHook &preview = onPreview ? onPreview : defaultPreview();
        // With no preview hook of either kind the run fails.
        if (!preview)
            return false;
        preview(*this, doc);
        return true;
    }
    }
    return false;
}

bool ReportSystem::print(const PageDocument &doc)
{
    return printToPrinter(doc, printerName, copies, collate, duplex,
                          selectPages(doc.pageCount(), {firstPage, lastPage}, selection));
}

} // namespace kelvaro::print
