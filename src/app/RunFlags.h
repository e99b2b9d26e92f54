// The numbers `sprout run` takes on its command line, read strictly: a flag's value is a whole
// number or a finite number of seconds in the flag's range, or the run does not start and the
// message says what the flag takes ("--frames must be a whole number from 1 to 2147483647").
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace app {

// A decimal whole number in [min, max]; no sign other than a leading '-', no fraction, no exponent.
std::optional<std::int64_t> ParseWholeNumber(const std::string& text, std::int64_t min, std::int64_t max);
// A finite decimal number in [min, max] (an exponent is allowed: "1e-3").
std::optional<double> ParseNumber(const std::string& text, double min, double max);

// Adds `--name` taking a whole number in [min, max] into `target`.
CLI::Option* AddWholeNumberOption(CLI::App& app, const std::string& name, std::int64_t* target,
                                  std::int64_t min, std::int64_t max, const std::string& help);
// Adds `--name` taking a finite number of seconds into `target`: above 0 (signed: any).
CLI::Option* AddSecondsOption(CLI::App& app, const std::string& name, double* target, const std::string& help);
CLI::Option* AddSignedSecondsOption(CLI::App& app, const std::string& name, std::optional<double>* target,
                                    const std::string& help);

}  // namespace app
