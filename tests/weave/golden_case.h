#pragma once
// Reads a golden case's fields.txt: "name=value" lines over a new window's
// texts; four-value rows as "a|b|c|d". Shared by the golden test and the
// report benchmark.

#include "weave/CaseFields.h"
#include "weave/Edition.h"
#include "weave/Report.h"

#include <string>

struct GoldenCase {
    weave::Edition edition = weave::Edition::Chinese;
    weave::CaseFields fields;
    weave::ReportContext context;
};

// Throws std::runtime_error for an unreadable file or an unknown name.
GoldenCase LoadGoldenCase(const std::string& fieldsPath);

// The whole content of a file, as bytes.
std::string ReadBytes(const std::string& path);
