// An IPP job printed through the same print path as lqprint: the document read by
// lqdocument, rendered through the printer's rendering plug-in, and delivered by the output
// program onto every machine of the prefix. The job completes only when every page reached
// every machine; otherwise it aborts with the reason as its job-state-message.
#pragma once

#include <pappl/pappl.h>

// The printers' own format, which PAPPL hands to the print callback as it came; SVG, PNG and
// JPEG reach the same callback as filters (lqdocument tells them apart by content).
inline constexpr char kLaserDocumentFormat[] = "application/pdf";
// The job attribute with the job's "Field=Value" laser settings.
inline constexpr char kLaserOptionsAttribute[] = "lqusb-options";

// The other document formats an IPP client may send.
void AddDocumentFormats(pappl_system_t* system);

// PAPPL's print callback of the drivers, for PDF documents and through the filters.
bool PrintIppJobFile(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device);

// PAPPL asks every driver for raster callbacks, and decodes PNG and JPEG itself before it
// calls them. The machines' jobs are made from the document's own content, so the start of
// such a job prints the spooled PNG or JPEG through the print path, the decoded lines are
// passed over, and raster documents (PWG, Apple) are refused with the reason.
bool StartRasterJob(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device);
bool EndRasterJob(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device);
bool RasterPage(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device,
                unsigned page);
bool RasterLine(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device, unsigned y,
                const unsigned char* line);
