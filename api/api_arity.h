// Parameter and argument lists made from a list of parameter types, so that one line per
// export in api_export_list.h gives both the export's C signature and the forwarded call.
// NX_API_PARAMS(int, char*) is `int a0, char* a1`; NX_API_ARGS(int, char*) is `a0, a1`.
// An empty list gives empty text. Up to 20 parameters.
#pragma once

// Operands of ## are pasted unexpanded, so the paste sits one macro deeper, where its arguments
// have already been expanded. Pasting here directly would give the name NX_API_PARAMS_NX_API_COUNT
// instead of NX_API_PARAMS_2.
#define NX_API_CAT(a, b) NX_API_CAT_I(a, b)
#define NX_API_CAT_I(a, b) a##b
// Puts the list in front of the numbers 20 down to 0, so that every type pushes the numbers one
// place to the right and the 21st place holds the count. For (int, char*) the 20 lands in place 3
// and the 2 in place 21. __VA_OPT__ drops the comma of an empty list, which would otherwise count
// as one empty argument and give 1 instead of 0. A comma outside parentheses, as in a template
// argument list, starts another argument and raises the count.
#define NX_API_COUNT(...)                                                                          \
    NX_API_COUNT_I(__VA_ARGS__ __VA_OPT__(, ) 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, \
                   6, 5, 4, 3, 2, 1, 0)
// Twenty placeholders skip to the 21st argument, n; the dots take the numbers pushed past it, two
// of them for a two-type list and none for an empty one. With 21 types, n would be the last type
// itself and the paste would form no macro name defined here.
#define NX_API_COUNT_I(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, \
                       _18, _19, _20, n, ...)                                                      \
    n

// The list is used twice, first to be counted and then as the arguments of the macro picked by the
// count: (int, char*) becomes NX_API_PARAMS_2(int, char*), which the preprocessor then expands in
// turn.
#define NX_API_PARAMS(...) NX_API_CAT(NX_API_PARAMS_, NX_API_COUNT(__VA_ARGS__))(__VA_ARGS__)
// Here the types serve only to be counted. The names must stay the ones NX_API_PARAMS declares,
// because a forwarder in nxapi.cc uses both lists in one function.
#define NX_API_ARGS(...) NX_API_CAT(NX_API_ARGS_, NX_API_COUNT(__VA_ARGS__))(__VA_ARGS__)

// With nothing left between the parentheses, an export without parameters is declared and called
// with (). A caller that puts another parameter first has to guard its comma with __VA_OPT__, as
// the window-id forms do, since an empty expansion does not remove it.
#define NX_API_PARAMS_0(...)
#define NX_API_ARGS_0(...)
// One row per count, because a macro cannot loop over its arguments. Each name directly follows
// its type, so a function pointer or array type needs an alias to be usable in a list. Names count
// from 0, so the last one is the count minus one.
#define NX_API_PARAMS_1(t0) t0 a0
#define NX_API_PARAMS_2(t0, t1) t0 a0, t1 a1
#define NX_API_PARAMS_3(t0, t1, t2) t0 a0, t1 a1, t2 a2
#define NX_API_PARAMS_4(t0, t1, t2, t3) t0 a0, t1 a1, t2 a2, t3 a3
#define NX_API_PARAMS_5(t0, t1, t2, t3, t4) t0 a0, t1 a1, t2 a2, t3 a3, t4 a4
#define NX_API_PARAMS_6(t0, t1, t2, t3, t4, t5) t0 a0, t1 a1, t2 a2, t3 a3, t4 a4, t5 a5
#define NX_API_PARAMS_7(t0, t1, t2, t3, t4, t5, t6) t0 a0, t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6
#define NX_API_PARAMS_8(t0, t1, t2, t3, t4, t5, t6, t7) \
    t0 a0, t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7
#define NX_API_PARAMS_9(t0, t1, t2, t3, t4, t5, t6, t7, t8) \
    t0 a0, t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8
#define NX_API_PARAMS_10(t0, t1, t2, t3, t4, t5, t6, t7, t8, t9) \
    t0 a0, t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8, t9 a9
#define NX_API_PARAMS_11(t0, t1, t2, t3, t4, t5, t6, t7, t8, t9, t10) \
    t0 a0, t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8, t9 a9, t10 a10
#define NX_API_PARAMS_12(t0, t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11) \
    t0 a0, t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8, t9 a9, t10 a10, t11 a11
#define NX_API_PARAMS_13(t0, t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12) \
    t0 a0, t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8, t9 a9, t10 a10, t11 a11, t12 a12
#define NX_API_PARAMS_14(t0, t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13)        \
    t0 a0, t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8, t9 a9, t10 a10, t11 a11, \
        t12 a12, t13 a13
#define NX_API_PARAMS_15(t0, t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14)   \
    t0 a0, t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8, t9 a9, t10 a10, t11 a11, \
        t12 a12, t13 a13, t14 a14
#define NX_API_PARAMS_16(t0, t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15) \
    t0 a0, t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8, t9 a9, t10 a10, t11 a11,    \
        t12 a12, t13 a13, t14 a14, t15 a15
#define NX_API_PARAMS_17(t0, t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, \
                         t16)                                                                  \
    t0 a0, t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8, t9 a9, t10 a10, t11 a11,    \
        t12 a12, t13 a13, t14 a14, t15 a15, t16 a16
#define NX_API_PARAMS_18(t0, t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, \
                         t16, t17)                                                             \
    t0 a0, t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8, t9 a9, t10 a10, t11 a11,    \
        t12 a12, t13 a13, t14 a14, t15 a15, t16 a16, t17 a17
#define NX_API_PARAMS_19(t0, t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, \
                         t16, t17, t18)                                                        \
    t0 a0, t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8, t9 a9, t10 a10, t11 a11,    \
        t12 a12, t13 a13, t14 a14, t15 a15, t16 a16, t17 a17, t18 a18
// The highest row sets the limit. A longer list needs a further row here and among the NX_API_ARGS
// rows, one more number at the front of NX_API_COUNT and one more placeholder in NX_API_COUNT_I.
#define NX_API_PARAMS_20(t0, t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, \
                         t16, t17, t18, t19)                                                   \
    t0 a0, t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8, t9 a9, t10 a10, t11 a11,    \
        t12 a12, t13 a13, t14 a14, t15 a15, t16 a16, t17 a17, t18 a18, t19 a19
#define NX_API_ARGS_1(t0) a0
#define NX_API_ARGS_2(t0, t1) a0, a1
#define NX_API_ARGS_3(t0, t1, t2) a0, a1, a2
#define NX_API_ARGS_4(t0, t1, t2, t3) a0, a1, a2, a3
#define NX_API_ARGS_5(t0, t1, t2, t3, t4) a0, a1, a2, a3, a4
#define NX_API_ARGS_6(t0, t1, t2, t3, t4, t5) a0, a1, a2, a3, a4, a5
#define NX_API_ARGS_7(t0, t1, t2, t3, t4, t5, t6) a0, a1, a2, a3, a4, a5, a6
#define NX_API_ARGS_8(t0, t1, t2, t3, t4, t5, t6, t7) a0, a1, a2, a3, a4, a5, a6, a7
#define NX_API_ARGS_9(t0, t1, t2, t3, t4, t5, t6, t7, t8) a0, a1, a2, a3, a4, a5, a6, a7, a8
#define NX_API_ARGS_10(t0, t1, t2, t3, t4, t5, t6, t7, t8, t9) \
    a0, a1, a2, a3, a4, a5, a6, a7, a8, a9
#define NX_API_ARGS_11(t0, t1, t2, t3, t4, t5, t6, t7, t8, t9, t10) \
    a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10
#define NX_API_ARGS_12(t0, t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11) \
    a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11
#define NX_API_ARGS_13(t0, t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12) \
    a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12
#define NX_API_ARGS_14(t0, t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13) \
    a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13
#define NX_API_ARGS_15(t0, t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14) \
    a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14
#define NX_API_ARGS_16(t0, t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15) \
    a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15
#define NX_API_ARGS_17(t0, t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16) \
    a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16
#define NX_API_ARGS_18(t0, t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, \
                       t17)                                                                       \
    a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17
#define NX_API_ARGS_19(t0, t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, \
                       t17, t18)                                                                  \
    a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18
#define NX_API_ARGS_20(t0, t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, \
                       t17, t18, t19)                                                             \
    a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19
