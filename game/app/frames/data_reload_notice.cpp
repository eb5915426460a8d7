/*
 * Draws a dark shade and the notice lines, flips them into view, then rereads the data while the
 * notice stands on the screen. Blend and default font size are shared drawing state, so the blend
 * is set separately for shade and text, and the font size goes back to the system state's at the
 * end.
 */
#include "game/app/frames/data_reload_notice.h"

#include "game/messages/message_lookup.h"
#include "game/scene/test_play_reload.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "library/font/RzFont.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/screen/RzGraphicsFlip.h"
#include "library/graphics/prim/RzGraphicsPrimitives.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/image/formats/RzColorFormat.h"

namespace {

constexpr int kNoticeFontSize = 10;
constexpr int kShade = 180;
constexpr int kLeft = 50;

struct NoticeLine {
  int y;
  const char* text;
};

// The line step is 18; the last two lines stand apart.
constexpr NoticeLine kLines[] = {
    {150, "【注意】テストプレイ時はShiftを押しながらF11で全画面化になります（【非テストプレイ時】ならF11だけで全画面化です！）"},
    {168, "・マップファイル"},
    {186, "・タイルセット設定"},
    {204, "・ユーザデータベース・システムデータベース"},
    {222, "・コモンイベント"},
    {249, "以上のファイルを最新版に更新しています。"},
    {294, "※可変データベースは更新されませんのでご注意下さい。"},
};

}  // namespace

void ReloadDataWithNotice() {
  RuZiv::Graphics_DrawState_SetBlend(RuZiv::kBlendAlpha, kShade);
  RuZiv::Font_SetDefaultSize(kNoticeFontSize);
  RuZiv::Graphics_Prim_FillBox(0, 0, g_ScreenWidth, g_ScreenHeight, RuZiv::ColorFormat_ScreenColor(0, 0, 0));
  // Back to full strength, or the text would be blended at 180 of 255 like the shade.
  RuZiv::Graphics_DrawState_SetBlend(RuZiv::kBlendAlpha, 255);
  const std::uint32_t color = RuZiv::ColorFormat_ScreenColor(200, 200, 255);
  for (const NoticeLine& line : kLines) {
    RuZiv::Font_DrawStringDefault(kLeft, line.y, LookupMessage(line.text), color, 0);
  }
  // The flip has to come before the reload, or the notice would stay unseen until the reading was
  // done.
  RuZiv::Graphics_Screen_Flip();
  ReloadDataForTestPlay();
  g_RunState.g_TitleRestart = 1;
  RuZiv::Font_SetDefaultSize(g_SystemState.fontSize);
}
