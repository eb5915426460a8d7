# The sample game on a 320 x 240 screen, shown magnified twice in its 640 x
# 480 window (sourced by the scripts beside it): the files of
# variants/small-screen are laid over the game. The walk of the effects
# scenario: Return before frame 7 takes Start. The hero walks down the path
# from frame 10 (eighteen half tiles) with the view following once it
# passes the middle of the small screen, and right along the path from
# frame 156, the view following again: frame 200 and frame 300 show the hero
# in the middle of the screen, its companions behind it. The trapdoor dims
# the screen under the mist, as large as the small screen (frame 370), and
# sends the hero down into the cellar, where the sky of the same size shows
# through the grate (frame 420). The hero steps right from frame 430 onto
# the spring two tiles east, which switches the extended tile mode on: the
# whole cellar, out to the right and bottom edges of the magnified screen,
# is drawn from the spring's mossy tiles, the channel's water a tile per
# shimmer frame and the barrels' offsets doubled with the tiles (frame
# 470, and frame 540 as the hero walks left from frame 476). The hero walks
# up from frame 572 onto the light under the grate, which switches the mode
# off again, and is sent back to the meadow (frame 656). From Start on a
# small lantern picture stands in each corner of the small screen, so every
# capture shows pictures out to the right and bottom edges of the magnified
# screen. The game records the scroll position and the hero's place of
# every frame.
GAME_ARGS="Test_Of_Main"
VARIANT="small-screen"
FRAMES=658
KEYS="7:Return,10:Down:144,156:Right:160,430:Right:32,476:Left:96,572:Up:16"
CAPTURES="200,300,370,420,470,540,656"
RECORDED="recorded-values.txt"
# The view follows the hero both ways.
SCROLLS_ALONG="scroll_x scroll_y"
# Seconds the whole run may take before it counts as hung.
TIME_LIMIT=${ENDTOEND_TIME_LIMIT:-240}
