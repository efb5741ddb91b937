// output: the output program. Without arguments it would open its main window; with
// "--auto --filename NAME" it stores the job on every machine and ends.
#include "output_app.h"
#include "platform/text.h"

int main(int argc, char** argv) {
  std::vector<std::u16string> elements;
  for (int i = 0; i < argc; ++i) elements.push_back(LqFromUtf8(argv[i]));
  TransferSlotTable* slots = new TransferSlotTable;
  int status = 0;
  {
    CUsbDevManager manager;
    COutputApp app(manager, *slots);
    status = app.InitInstance(elements) == StartOutcome::AnotherCopyRuns ? 1 : 0;
  }
  delete slots;
  return status;
}
