// output: the output program. Without arguments it would open its main window; with
// "--auto --filename NAME" it stores the job on every machine and ends. It exits 0 only
// when the job reached every machine it found (delivery.h has the other statuses). A print
// host that names a delivery report file in LQ_DELIVERY_REPORT gets the outcome there and
// tells its user itself; otherwise the program says it on the terminal.
#include <cstdio>

#include "delivery_report.h"
#include "output_app.h"
#include "platform/process.h"
#include "platform/text.h"

namespace {
const char kUsage[] =
    "usage: output --auto --filename NAME\n"
    "       output\n"
    "Stores the job the rendering plug-in left in C:\\WINDOWS\\system32 on every laser machine\n"
    "on the removable drives of the prefix, as X:\\LORQUEN\\NAME, and ends. lqprint starts it at\n"
    "the end of each page when the printer's AutoOutput is 1; without options it opens its\n"
    "main window on the prefix's display, to send, store and run jobs by hand. The prefix is\n"
    "$LQ_PREFIX (default ~/.lqusb); lqmachine --list shows its machines.\n"
    "Exit status: 0 stored on every machine found, 1 a machine does not have the job, 2 a bad\n"
    "command line, 3 no machine was found, 4 another copy runs.\n"
    "  -h, --help   this text\n";

void Say(const COutputApp& app) {
  for (const MachineDelivery& delivery : app.Deliveries()) {
    const std::string drive(1, static_cast<char>(delivery.driveLetter));
    const std::string machine =
        delivery.deviceId == 0
            ? "the machine on drive " + drive
            : "machine " + std::to_string(delivery.deviceId) + " (" + drive + ":)";
    const std::string detail = LqToUtf8(delivery.detail);
    switch (delivery.outcome) {
      case DeliveryOutcome::Stored:
        std::printf("output: stored as %s on %s\n", detail.c_str(), machine.c_str());
        break;
      case DeliveryOutcome::Failed:
        std::fprintf(stderr, "output: %s: not stored: %s\n", machine.c_str(), detail.c_str());
        break;
      case DeliveryOutcome::Skipped:
        std::fprintf(stderr, "output: %s: %s\n", machine.c_str(), detail.c_str());
        break;
    }
  }
  const std::u16string message = app.RunMessage();
  if (!message.empty()) std::fprintf(stderr, "output: %s\n", LqToUtf8(message).c_str());
}
// The job may already be on the machines: a write that failed once is worth a second try
// before the print is told that nothing is known of it.
bool WriteReport(std::u16string_view path, const std::string& text) {
  return WriteDeliveryReport(path, text) || WriteDeliveryReport(path, text);
}
}  // namespace

int main() {
  // The command line as the program's starter wrote it: the rendering plug-in passes the
  // options without a program path.
  std::vector<std::u16string> elements;
  int count = 0;
  if (LPWSTR* split = CommandLineToArgvW(GetCommandLineW(), &count)) {
    for (int i = 0; i < count; ++i) elements.emplace_back(split[i]);
    LocalFree(split);
  }
  for (const std::u16string& element : elements) {
    if (element == u"--help" || element == u"-h") {
      std::fputs(kUsage, stdout);
      return kExitDelivered;
    }
  }
  auto* slots = new TransferSlotTable;
  int status = 0;
  {
    CUsbDevManager manager;
    COutputApp app(manager, *slots);
    const StartOutcome outcome = app.InitInstance(elements);
    status = app.ExitStatus();
    const std::u16string report = DeliveryReportPath();
    if (report.empty()) {
      Say(app);
    } else if (outcome != StartOutcome::Interactive &&
               !WriteReport(report,
                            FormatDeliveryReport(status, app.Deliveries(), app.RunMessage()))) {
      std::fprintf(stderr, "output: the delivery report %s cannot be written\n",
                   LqToUtf8(report).c_str());
      if (status == kExitDelivered) status = kExitMachineFailed;
    }
  }
  delete slots;
  return status;
}
