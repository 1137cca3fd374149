#pragma once
/// The scene object that carries the game's ad requests and reward buttons,
/// for every scene that makes ad calls or may see a reward complete. A light
/// header for scene builders; the rest of the ads set-up is in AdsSetup.h.
/// Main thread only.

namespace fps {

class AdsCall;

/// An "AdsCall" object with AdsCall (it becomes AdsCall::Instance()) and
/// InAppHandler. Needs no AdsController: without one every request does nothing.
AdsCall* AddAdsCall();

}  // namespace fps
