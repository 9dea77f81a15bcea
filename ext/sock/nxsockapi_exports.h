// The macro-callable functions of the socket library: sockets whose handles travel in macro
// variables (a listening socket replaced by its accepted connection is handed back), data sent
// from a string or a file and received into a string, a file or an editor view, error texts and
// the string scrambler. All answer 0 or a negative code unless said otherwise; all block the
// calling thread for at most their waits.
#pragma once

#include "api/nxapi.h"

namespace nxsock {

// The prototypes of these exports, in the order they are registered (the last with flags
// 0x12, the others 0).
inline constexpr const char* kSocketPrototypes[] = {
    "int nxsInit(int iTimeout)",
    "int nxsQConnectTimeout()",
    "void nxsSetConnectTimeout(int iTimeout)",
    "void nxsExit()",
    "int nxsIsInit()",
    "int nxsSocketOpen(NXPSZ szHost,NXPSZ szPort,NXHREFVAR hiSock,int iListen)",
    "void nxsSocketClose(int iSock)",
    "int nxsSocketSend(NXHREFVAR hiSock,NXPSZ szBuf,int iBufLen)",
    "int nxsSocketSendZ(NXHREFVAR hiSock,NXPSZ szBuf)",
    "int nxsSocketSendFile(NXHREFVAR hiSock,NXPSZ szFilename,int iXlatFlags)",
    "int nxsIsSocketListening(int iSock,NXHREFVAR hiPendingConn)",
    "int nxsSocketAcceptConn(NXHREFVAR hiSock)",
    "int nxsSocketRecvToZStr(NXHREFVAR hiSock,NXHREFVAR hszBuf,int iWaitSec,int iPeek)",
    "int nxsSocketRecvToFile(NXHREFVAR hiSock,NXPSZ szFilename,int iWaitSec,int iXlatFlags)",
    "int nxsSocketRecvToView(NXHREFVAR hiSock,int iViewId,int iWaitSec,int iXlatFlags)",
    "int nxsIsConnectionAlive(int iSock)",
    "int nxsGetMyHostAddress(NXHREFVAR hszAddr)",
    "int nxsGetLocalSocketInfo(int iSock,NXHREFVAR hszHost,NXHREFVAR hiPort)",
    "int nxsGetRemoteSocketInfo(int iSock,NXHREFVAR hszHost,NXHREFVAR hiPort)",
    "NXPSZ nxsErrorMsg(int error)",
    "int nxsEncrypt(NXPSZ szPlaintext,NXHREFVAR hszCiphertext)",
    "int nxsDecrypt(NXPSZ szCiphertext,NXHREFVAR hszPlaintext)",
    "_command void nxsockapi_version()",
};
inline constexpr int kLastPrototypeFlags = 0x12;

inline constexpr int kInsufficientMemory = -8;
inline constexpr int kErrorReadingFile = -33;
inline constexpr int kInvalidNumberArgument = -3009;
// Work buffers grow in steps of one chunk up to the largest receive.
inline constexpr int kChunkBytes = 16384;
inline constexpr int kLargestReceive = 131072;

}  // namespace nxsock

extern "C" {

int NXSINIT(int timeout);
int NXSQCONNECTTIMEOUT();
void NXSSETCONNECTTIMEOUT(int timeout);
void NXSEXIT();
int NXSISINIT();
// The new socket goes to hiSock on success only.
int NXSSOCKETOPEN(NXPSZ host, NXPSZ port, NXHREFVAR socket_var, int listen);
void NXSSOCKETCLOSE(int socket);
// Sends `length` bytes of the text (never more than the text holds).
int NXSSOCKETSEND(NXHREFVAR socket_var, NXPSZ bytes, int length);
int NXSSOCKETSENDZ(NXHREFVAR socket_var, NXPSZ text);
// Sends a file whole, its line ends translated by `flags` (line_end_translation.h); -33 when
// the bytes read do not add up to the file's size.
int NXSSOCKETSENDFILE(NXHREFVAR socket_var, NXPSZ file_name, int flags);
// 1 listening, 0 not, or a code; the pending count goes to pending_var in every case.
int NXSISSOCKETLISTENING(int socket, NXHREFVAR pending_var);
int NXSSOCKETACCEPTCONN(NXHREFVAR socket_var);
// Receives what comes (up to 128 KB) into the string variable; a wait below 0 is 30 seconds.
// A peer that closes ends the receive with 0 and the data received before it.
int NXSSOCKETRECVTOZSTR(NXHREFVAR socket_var, NXHREFVAR text_var, int wait, int peek);
// Receives until the peer closes (0), no data comes (wait 0) or an error, writing (translated)
// to a new file or inserting at the cursor of a view (a view handle, negative; else -3009).
int NXSSOCKETRECVTOFILE(NXHREFVAR socket_var, NXPSZ file_name, int wait, int flags);
int NXSSOCKETRECVTOVIEW(NXHREFVAR socket_var, int view, int wait, int flags);
int NXSISCONNECTIONALIVE(int socket);
int NXSGETMYHOSTADDRESS(NXHREFVAR address_var);
int NXSGETLOCALSOCKETINFO(int socket, NXHREFVAR host_var, NXHREFVAR port_var);
int NXSGETREMOTESOCKETINFO(int socket, NXHREFVAR host_var, NXHREFVAR port_var);
// The text of a code: empty for 0 and above, the socket texts for -5022 .. -5000, else the
// editor's message. The text lives in the library's buffer until the next call.
NXPSZ NXSERRORMSG(int error);
// The string scrambler (string_scrambler.h): 0, 1 for a string too long or a text that is not
// scrambled (nothing stored), -8 without memory.
int NXSENCRYPT(NXPSZ plain, NXHREFVAR text_var);
int NXSDECRYPT(NXPSZ text, NXHREFVAR plain_var);
void NXSOCKAPI_VERSION();

}  // extern "C"
