/*
 * Reads numbers from the command line strictly and wires them to CLI11 options. The two parse
 * functions return nothing for text they cannot take in full or that is out of range; the option
 * callbacks turn that into a validation error naming the flag and the text given. Both kinds of
 * seconds option go through one helper and differ only in their lower bound and in how they store
 * the value.
 */
#include "app/RunFlags.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>

namespace app {

std::optional<std::int64_t> ParseWholeNumber(const std::string& text, std::int64_t min, std::int64_t max) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it cannot use, so the end check is what refuses
  // "12abc" and "1.5". A number too big for 64 bits is reported in ec.
  if (text.empty() || ec != std::errc() || ptr != end || value < min || value > max) return std::nullopt;
  return value;
}

std::optional<double> ParseNumber(const std::string& text, double min, double max) {
  double value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars also reads "inf" and "nan". The isfinite test is needed for both: NaN compares
  // false with either bound, and infinity would pass when the bounds are infinite.
  if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value) || value < min || value > max)
    return std::nullopt;
  return value;
}

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The storing step is a template parameter so that one helper serves both a plain double and an
// optional one.
template <class Store>
CLI::Option* addSeconds(CLI::App& app, const std::string& name, double min, bool minIncluded,
                        const std::string& message, const std::string& help, Store store) {
  return app
      .add_option_function<std::string>(
          name,
          [message, min, minIncluded, store](const std::string& text) {
            // Parsed without limits because ParseNumber's bounds are inclusive, while this minimum
            // may be excluded: with min 0 and minIncluded false, "0" is refused and "0.001"
            // accepted.
            std::optional<double> value = ParseNumber(text, -kInfinity, kInfinity);
            if (!value || *value < min || (!minIncluded && *value == min))
              throw CLI::ValidationError(message + ", got '" + text + "'");
            store(*value);
          },
          help)
      ->type_name("S");
}

}  // namespace

// The callback runs during parsing, after this function has returned, so it holds the message by
// value. It holds `target` as a bare pointer, which must stay valid until then.
CLI::Option* AddWholeNumberOption(CLI::App& app, const std::string& name, std::int64_t* target,
                                  std::int64_t min, std::int64_t max, const std::string& help) {
  const std::string message = fmt::format("{} must be a whole number from {} to {}", name, min, max);
  return app
      .add_option_function<std::string>(
          name,
          [message, target, min, max](const std::string& text) {
            std::optional<std::int64_t> value = ParseWholeNumber(text, min, max);
            if (!value) throw CLI::ValidationError(message + ", got '" + text + "'");
            *target = *value;
          },
          help)
      ->type_name("N");
}

CLI::Option* AddSecondsOption(CLI::App& app, const std::string& name, double* target, const std::string& help) {
  return addSeconds(app, name, 0, false, name + " must be a number of seconds above 0", help,
                    [target](double v) { *target = v; });
}

CLI::Option* AddSignedSecondsOption(CLI::App& app, const std::string& name, std::optional<double>* target,
                                    const std::string& help) {
  // With minus infinity as an included minimum, each finite number passes. Storing one also fills
  // the optional, which tells "given" from "absent".
  return addSeconds(app, name, -kInfinity, true, name + " must be a number of seconds", help,
                    [target](double v) { *target = v; });
}

}  // namespace app
