// A problem package for the judges courses run (--package): the grading sessions as the test
// data of a problem in the problem package format's legacy layout, which DOMjudge imports, with
// this program (a fully static build of it) as the output validator, so that a judge grades each
// submission as --grade grades a program, one test case per session.
//
//   problem.yaml                 name, validation: custom, validator_flags (--accept), limits
//   domjudge-problem.ini         name, timelimit (--timeout)
//   problem_statement/           problem.zh.tex (the format's statement), problem.html (what
//                                DOMjudge shows: it takes only .pdf, .html or .txt)
//   data/sample/                 the course's own example: NAME.in, NAME.ans
//   data/secret/                 every grading session, open ones too (their validator accepts
//                                any output, so that only the judge's own time and crash limits
//                                count there, as they count in --grade)
//   output_validators/graph_demo/
//                                run (the judges call `run INPUT ANSWER FEEDBACK_DIR`: it adds
//                                --validate), build (gives the files back their modes), graph-demo
//                                (this program), spj (HUSTOJ's special judge) and
//                                testlib-checker.cc (for judges that compile their checker)
//
// An answer (.ans) is this program's output for its input in UTF-8, as the format wants its text
// files; the validator accepts an answer in GBK too, as --sessions-out writes it.
#pragma once

#include <span>
#include <string_view>

#include "console/console.h"

namespace grader {

// Whether the arguments ask for a package: "--package" among them.
bool IsPackageCommand(std::span<const char* const> args);

// `--package DIR [--seed S] [--sessions N] [--accept LAYER] [--timeout SEC]`: writes the package
// into DIR (made; an existing one must be empty), or as a zip when DIR ends in ".zip", and says
// what it wrote. The validator is this program's own executable, as the system loaded it: one
// line warns when it is not a statically linked x86-64 Linux program (judge hosts are those).
// Returns 0, or kExitUsage for a malformed command line, a folder that is not empty, or a file
// that cannot be read or written (one line says which).
int RunPackage(console::Console& console, std::span<const char* const> args);

// Whether `program` (an executable's bytes) is an x86-64 ELF program that asks for no loader
// (no PT_INTERP header): one that runs on any x86-64 Linux, whatever its C library.
bool IsStaticX8664Program(std::string_view program);

}  // namespace grader
