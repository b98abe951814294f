#pragma once
#include "platform/picture/PictureOutcome.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <sys/types.h>

namespace telvo::pictures {

// Pictures are decoded in a process of their own, the picture decoder
// (telvo-picture-decoder, beside the program), which holds itself to the
// decoding bound of PictureFiles.h in memory and to two seconds of processor
// time a picture. Those are the bounds: the program waits as long as the
// decoder works, at any load of the machine, and ends it only when it has
// stopped making progress (no processor time used, no thread at work and
// less than a megabyte moved for a second and a half: a reply that trickles
// is a stall), has ended, or is still at one request after
// requestWallLimitMs() without working (one the system shows running or
// waiting for a processor, its processor time rising, goes on up to ten
// times that, and is then said as the machine being too busy). A picture whose decoding faults or meets a limit
// there is a picture that cannot be read: a null image, and the program goes
// on. Each thread keeps one such process and hands it every picture it
// decodes (a screen's, a print's), starting another when one has ended; one
// that ended while idle, stopped, or was ended by another is started again
// and the picture asked once more. A decoder program that is missing, is not
// executable, cannot start, stops again with no picture to blame, or is
// still at one request after that wall time is a fault of the installation,
// logged to catcherr.txt and said once.

// Decodes `bytes` there, to at most kDecodedSideLimit on its longest side and
// within `box` when that is valid. The bytes are judged by the caller first.
// `cpuLimitMs`, when above 0 and below the decoder's own bound, holds the
// picture to that much of the decoder's processor time instead: the decoder
// ends itself there, and the program ends it should it go on.
QImage decodeApart(const QByteArray& bytes, const QSize& box, qint64 cpuLimitMs = 0);

struct Plan;
// The judgement of a bitmap or of a picture of another format than JPEG,
// PNG, GIF and icons, made there by the image reader's handler of it
// (readerPlan of PictureDecode.h); not a picture when the process fails.
Plan planApart(const QByteArray& bytes);

// How the last request of this thread to its decoder went (decodeApart or
// planApart), taken once: None when none was made since the last take;
// Decoded when the decoder answered (the picture decoded or not); Damaged
// when it ended on the picture (a fault or one of its limits); Stalled when
// it stopped on the picture twice, yet a new one decodes a picture of the
// program's own; or Installation. `cpuMs`: the decoder's processor time the
// request took, as the system counts it. `atBound`: it was ended at the
// processor time the picture may take (the decoder's own bound or the one
// asked for), having worked all of it. `busy`: it was still working when the
// request's wall time ended it, its processor time rising, yet too slowly:
// the machine was too busy, and it is said so (busyText()).
struct AskOutcome {
    PictureOutcome outcome = PictureOutcome::None;
    qint64 cpuMs = 0;
    bool atBound = false;
    bool busy = false;
};
AskOutcome takeLastAsk();

// The fault of the installation met last, in words ("The picture decoder
// ... cannot be started ..."); empty while the decoder starts.
QString installationFault();

// Ends this thread's decoder process, if any, and waits for it; the next
// picture starts a new one.
void endDecoderProcess();

// This thread's decoder process, while one runs (-1 otherwise): for watching
// it from outside.
pid_t decoderProcessId();

// What this thread's decoder processes, and those of the threads that ended
// meanwhile (a print's threads that decode ahead), have used since the last
// reset: processor time (the ended ones and the one running) and the largest
// resident peak one of them reached above its own rest, as the decoder
// reports it and as last seen (its VmHWM: the peak rusage gives a spawned
// process holds the program's own size at the spawn).
struct DecoderUse {
    qint64 cpuMs = 0;
    qint64 peakAboveRestKb = 0;
    int started = 0; // decoder processes started
};
DecoderUse decoderUse();
void resetDecoderUse();

// The wall time one request to a decoder (decodeApart, planApart) may take,
// the restart and the program's own picture it may need included: a minute.
// A decoder held to two seconds of its own processor time a picture gets them
// within seconds on a machine loaded many times over; one still at a request
// after a minute is not decoding (it replies a little at a time, or uses a
// little processor time now and then and never answers), and is ended.
constexpr qint64 kRequestWallMs = 60'000;
qint64 requestWallLimitMs();
// Holds every thread's requests to `ms` instead, from the next request on (0:
// kRequestWallMs). The tests' way to a decoder found slow within seconds.
void limitRequestWallTime(qint64 ms);

// The decoder program this process starts: beside the running program first,
// else where the build put it; empty when there is none.
QString decoderProgram();

// Starts decoders from `path` instead, in every thread, from the next start on
// (empty: as found above). The tests' way to a missing or broken decoder.
void useDecoderProgram(const QString& path);

} // namespace telvo::pictures
