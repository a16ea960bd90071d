#include "match/BallUITexture.h"

#include "common/Log.h"
#include "engine/net/NetworkView.h"
#include "match/BallsUI.h"

namespace pool {

void BallUITexture::Awake() {
    view = GetComponent<NetworkView>();
    if (!POOL_ASSERT(view.Get() != nullptr, "a ball icon needs its own NetworkView")) return;
    view->RegisterRpc<>("DisableTexture_RPC", [this] { DisableTexture_RPC(); });
    view->RegisterRpc<>("EnableTexture_RPC", [this] { EnableTexture_RPC(); });
    view->RegisterRpc<>("SetSolidTexture_RPC", [this] { SetSolidTexture_RPC(); });
    view->RegisterRpc<>("SetStripeTexture_RPC", [this] { SetStripeTexture_RPC(); });
}

void BallUITexture::Start() { DisableTexture(); }

// Every copy is kept, in order, so a later joiner replays the icon's changes as they came.
void BallUITexture::DisableTexture() {
    if (view) view->Rpc("DisableTexture_RPC", Buffered());
}
void BallUITexture::EnableTexture() {
    if (view) view->Rpc("EnableTexture_RPC", Buffered());
}
void BallUITexture::SetSolidTexture() {
    if (view) view->Rpc("SetSolidTexture_RPC", Buffered());
}
void BallUITexture::SetStripeTexture() {
    if (view) view->Rpc("SetStripeTexture_RPC", Buffered());
}

void BallUITexture::DisableTexture_RPC() { HideIcon(); }
void BallUITexture::EnableTexture_RPC() { LightIcon(); }
void BallUITexture::SetSolidTexture_RPC() { ShowSolidPicture(); }
void BallUITexture::SetStripeTexture_RPC() { ShowStripePicture(); }

}  // namespace pool
