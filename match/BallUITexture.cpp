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

void BallUITexture::Send(const char* method) {
    if (view) view->Rpc(method, platform::RpcTarget::allBuffered);
}

void BallUITexture::DisableTexture() { Send("DisableTexture_RPC"); }
void BallUITexture::EnableTexture() { Send("EnableTexture_RPC"); }
void BallUITexture::SetSolidTexture() { Send("SetSolidTexture_RPC"); }
void BallUITexture::SetStripeTexture() { Send("SetStripeTexture_RPC"); }

void BallUITexture::DisableTexture_RPC() { HideIcon(); }
void BallUITexture::EnableTexture_RPC() { LightIcon(); }
void BallUITexture::SetSolidTexture_RPC() { ShowSolidPicture(); }
void BallUITexture::SetStripeTexture_RPC() { ShowStripePicture(); }

}  // namespace pool
