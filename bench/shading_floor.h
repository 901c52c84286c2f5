// The shading kernel's cost per covered pixel (bench/shading_bench.cpp), measured on the spot
// for the benchmarks that compare a whole render with it. 0 when the example scene cannot be
// read.
#pragma once

double shading_kernel_ns_per_pixel();
