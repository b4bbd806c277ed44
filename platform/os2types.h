// Basic types of the OS/2 programming interface, as the installer's code
// uses them. Widths follow the 32-bit system: ULONG and LONG are 32 bits.
#pragma once

#include <cstdint>

typedef uint32_t ULONG;
typedef int32_t LONG;
typedef uint16_t USHORT;
typedef int16_t SHORT;
typedef uint8_t BYTE;
typedef char CHAR;
typedef ULONG BOOL;
typedef char* PSZ;
typedef const char* PCSZ;
typedef void* PVOID;
typedef ULONG APIRET;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Handles are opaque numbers; 0 is no handle.
typedef uintptr_t LHANDLE;
typedef LHANDLE HWND;
typedef LHANDLE HAB;
typedef LHANDLE HMQ;
typedef LHANDLE HMODULE;
typedef LHANDLE HPOINTER;
typedef LHANDLE HOBJECT;
#define NULLHANDLE ((LHANDLE)0)

// Message parameters and results are pointer-sized words.
typedef void* MPARAM;
typedef void* MRESULT;
typedef MRESULT (*PFNWP)(HWND, ULONG, MPARAM, MPARAM);

#define MPVOID ((MPARAM)0)
#define MPFROMLONG(l) ((MPARAM)(uintptr_t)(ULONG)(l))
#define MPFROMSHORT(s) ((MPARAM)(uintptr_t)(USHORT)(s))
#define MPFROM2SHORT(lo, hi) ((MPARAM)(uintptr_t)((ULONG)(USHORT)(lo) | ((ULONG)(USHORT)(hi) << 16)))
#define MPFROMP(p) ((MPARAM)(p))
#define MPFROMHWND(h) ((MPARAM)(uintptr_t)(h))
#define MPFROMLHANDLE(h) ((MPARAM)(uintptr_t)(h))
#define LONGFROMMP(mp) ((ULONG)(uintptr_t)(mp))
#define SHORT1FROMMP(mp) ((USHORT)(uintptr_t)(mp))
#define SHORT2FROMMP(mp) ((USHORT)((uintptr_t)(mp) >> 16))
#define HWNDFROMMP(mp) ((HWND)(uintptr_t)(mp))
#define PVOIDFROMMP(mp) ((PVOID)(mp))
#define MRFROMLONG(l) ((MRESULT)(uintptr_t)(ULONG)(l))
#define MRFROM2SHORT(lo, hi) ((MRESULT)(uintptr_t)((ULONG)(USHORT)(lo) | ((ULONG)(USHORT)(hi) << 16)))
#define LONGFROMMR(mr) ((ULONG)(uintptr_t)(mr))
#define SHORT1FROMMR(mr) ((USHORT)(uintptr_t)(mr))
#define SHORT2FROMMR(mr) ((USHORT)((uintptr_t)(mr) >> 16))
