// A page ready for the job writers: a fresh prefix, a page context with its job files, a
// public DEVMODE and a settings record of defaults. The files are read back through the
// job decoder and shown as "MNEMONIC args" words, scrambled ones marked with '~'.
#pragma once

#include <string>
#include <vector>

#include "machine/job_decoder.h"
#include "platform/devmode.h"
#include "platform_testing/temp_prefix.h"
#include "render/job_files.h"
#include "render/page_context.h"
#include "settings/settings_record.h"

enum class JobFileKind { Data, BorderHeader, Border };

class JobTest : public TempPrefixTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  PageContext page() { return {pdev_, &devmode_, ConstSettingsView(record_.data())}; }
  SettingsView settings() { return record_.view(); }

  // Drawing bounds as the fit check leaves them: left, top, width, height.
  void SetBounds(INT left, INT top, INT width, INT height) {
    pdev_->Bounds = {left, top, width, height};
  }
  void SetRotaryDiameter(const char* text);

  std::string HostPath(JobFileKind kind) const;
  std::vector<JobItem> Items(JobFileKind kind) const;
  // "~POS 1,2,3,4,0 ~CUT": every command of the file in order.
  std::string Decoded(JobFileKind kind) const;

  OemPdev* pdev_ = nullptr;
  DEVMODEW devmode_{};
  SettingsRecord record_;
};

std::string Words(const std::vector<JobItem>& items);
