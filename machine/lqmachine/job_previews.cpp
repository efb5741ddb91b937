/*
 * Walks the job list from next_ onward, decoding each ended job, rendering it and writing the PNG.
 * next_ moves past a job whatever the outcome, so a failed preview is logged once and not tried
 * again. The caller must therefore pass the same growing list each time, with earlier jobs kept in
 * place.
 */
#include "job_previews.h"

#include <algorithm>
#include <span>

#include "machine/job_decoder.h"
#include "preview/png_file.h"

JobPreviews::JobPreviews(std::string folder, PreviewOptions options)
    : folder_(std::move(folder)), options_(options) {}

std::vector<std::string> JobPreviews::WriteNew(const std::vector<ReceivedJob>& jobs) {
  std::vector<std::string> log;
  // Only the last job can still be open; it is drawn once it has ended.
  for (; next_ < jobs.size() && jobs[next_].end != JobEnd::Open; ++next_) {
    const ReceivedJob& job = jobs[next_];
    if (job.end == JobEnd::Aborted) continue;
    // Index 0 becomes job 1; an aborted job still uses up its number.
    const std::string number = std::to_string(next_ + 1);
    const JobPreview preview = RenderJobPreview(DecodeJob(JobCommandBytes(job)), options_);
    if (!preview.ok()) {
      log.push_back("preview of job " + number + ": none, " + preview.error);
      continue;
    }
    const std::string path = folder_ + "/job-" + number + "-" + ReceivedKindName(job.kind) + ".png";
    std::string reason;
    if (!WritePreviewPng(preview.image, path, reason)) {
      log.push_back("preview of job " + number + ": cannot write " + reason);
      continue;
    }
    log.push_back("preview of job " + number + ": " + path);
  }
  return log;
}
