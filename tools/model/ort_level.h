// The graph optimisation level of the model tools' sessions: the runtime's default (all
// optimisations, as Korvelin's own session runs) unless KORVELIN_ORT_LEVEL names another
// (disable, basic, extended, layout, all), so that two levels can be timed and their
// labels compared on the same model.
#pragma once
#include <onnxruntime_cxx_api.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

inline void apply_ort_level(Ort::SessionOptions& opts) {
  const char* named = std::getenv("KORVELIN_ORT_LEVEL");
  if (named == nullptr || *named == '\0')
    return;
  const std::string level = named;
  if (level == "disable")
    opts.SetGraphOptimizationLevel(ORT_DISABLE_ALL);
  else if (level == "basic")
    opts.SetGraphOptimizationLevel(ORT_ENABLE_BASIC);
  else if (level == "extended")
    opts.SetGraphOptimizationLevel(ORT_ENABLE_EXTENDED);
  else if (level == "layout")
    opts.SetGraphOptimizationLevel(ORT_ENABLE_LAYOUT);
  else if (level == "all")
    opts.SetGraphOptimizationLevel(ORT_ENABLE_ALL);
  else
    throw std::runtime_error("KORVELIN_ORT_LEVEL: unknown level " + level);
}
