// output: the output program. Without arguments it would open its main window; with
// "--auto --filename NAME" it stores the job on every machine and ends.
#include "output_app.h"
#include "platform/process.h"

int main() {
  // The command line as the program's starter wrote it: the rendering plug-in passes the
  // options without a program path.
  std::vector<std::u16string> elements;
  int count = 0;
  if (LPWSTR* split = CommandLineToArgvW(GetCommandLineW(), &count)) {
    for (int i = 0; i < count; ++i) elements.emplace_back(split[i]);
    LocalFree(split);
  }
  auto* slots = new TransferSlotTable;
  int status = 0;
  {
    CUsbDevManager manager;
    COutputApp app(manager, *slots);
    status = app.InitInstance(elements) == StartOutcome::AnotherCopyRuns ? 1 : 0;
  }
  delete slots;
  return status;
}
