"""Every name the game loads from the resource directory, and how it loads it.

FILES are opened by file name. FRAMES are looked up in the sprite-frame cache, so each must be a frame
of a sheet that is loaded by the time the scene asks: START sheets at start-up, MATCH and LADDER sheets
when those scenes are built. The generator refuses to finish while any name here is not produced.
"""

START_SHEETS = ["ss", "ss2", "ss7"]
MATCH_SHEETS = ["ss4_2", "ss4", "ss6", "BigHead_bigheadDrive", "normalheadDrive", "normalheadLoft",
                "normalheadStance"]
LADDER_SHEETS = ["ss1", "ss3"]
ALL_SHEETS = START_SHEETS + MATCH_SHEETS + LADDER_SHEETS
# The sheets loaded by the time a frame of each group is asked for.
LOADED_SHEETS = {"start": START_SHEETS, "match": START_SHEETS + MATCH_SHEETS,
                 "ladder": START_SHEETS + LADDER_SHEETS}
# Animation strips must span the screen: the game cuts them to the design width.
FULL_WIDTH_PREFIXES = ("4_effects_", "6_effects_", "faster_", "hyper_", "easy_ball_", "all_fours_",
                       "all_sixes_", "extra_life_", "score_doubler_")

FONTS = ["fonts/cricketbold.ttf", "fonts/Impact.ttf"]

SOUNDS = ["ZODerozev_Loop_Intro.ogg", "ZODerozev_Loop_Main.ogg", "ingame_music.mp3", "click.mp3",
          "ztc_sfx_loft2.ogg", "ztc_sfx_boards.ogg", "ztc_sfx_crowdcheerloud.ogg", "ztc_sfx_crowdoh.ogg",
          "ztc_sfx_stumps.ogg", "ztc_sfx_creasethump.ogg"]

SHAPE_FILES = ["stance1_2.plist", "drive1_2.plist", "drive4_5.plist", "drive6_7.plist", "drive9_10.plist",
               "drive11_12.plist", "drive14_15.plist", "drive16_17.plist", "drive19_20.plist",
               "loft1_2.plist", "loft4_5.plist", "loft6_7.plist", "loft9_10.plist", "loft11_12.plist",
               "loft14_15.plist", "loft16_17.plist"]

DRIVE_PICTURES = 20        # the drive's 21 steps show pictures 1..20
LOFT_PICTURES = 21         # the loft's 22 steps show pictures 1..21
DRIVE_SHAPED = 16          # bat shapes exist for drive pictures 1..16
LOFT_SHAPED = 17           # and loft pictures 1..17
STANCE_PICTURES = 5


def _seq(fmt, first, last):
    return [fmt % i for i in range(first, last + 1)]


def shape_bodies():
    names = _seq("stance_%d", 1, STANCE_PICTURES)
    for p in range(1, DRIVE_SHAPED + 1):
        names += ["drive_%d_%d" % (p, s) for s in range(4)]
    for p in range(1, LOFT_SHAPED + 1):
        names += ["loft_%d_%d" % (p, s) for s in range(4)]
    return names


def _frames():
    start = [
        # Main menu, exit confirmation, settings, help.
        "tittle.png", "ball.png", "achievements.png", "leaderboard.png", "challenge.png", "freeplay.png",
        "settings.png", "games_controller_icon.png", "Coins_plus.png", "Energy_icon.png", "yes.png", "no.png",
        "menu_music_on.png", "menu_music_off.png", "big_head_mode.png", "normal_head_mode.png", "help.png",
        "back.png", "arrow.png",
        # Energy overlay, shop, ladder title, power-ups.
        "Energy_icon_popup.png", "timer_patch.png", "exit_button.png", "exit_button_pressed.png",
        "energy_box_coins.png", "energy_box.png", "challenges.png", "purchace_done.png",
        # Match popups and end screens (also the top bar's pause button).
        "pause_text.png", "play.png", "home.png", "retry.png", "next.png", "setting_button.png",
        "quite_challenge.png", "video_button.png", "coin.png", "score_box.png", "challenge_complete.png",
        "challenge_failed.png", "tap_to_continue.png", "pause_button.png", "scoreboard.png",
    ]
    match = [
        "stumps_1.png", "stumps_2.png", "stumps_3.png", "stumps_4.png", "ball_white.png", "ball_shadow.png",
        "runs.png", "balls.png", "four.png", "six.png", "light_on.png", "light_off.png",
        "pickupNoStumps.png", "pickupDoubleRuns.png", "pickupPowerBat.png", "pickupFlapChange.png",
        "no_stumps.png", "double_runs.png", "power_bat.png", "flip_change.png",
    ]
    match += _seq("cross_hair_%d.png", 0, 3)
    match += _seq("Ready_%d.png", 1, 8) + _seq("go_%d.png", 1, 8)
    match += _seq("HUD_Powerup_%d.png", 1, 5)
    for prefix in ("no-stumps_", "X2_", "power_bat_", "flip_change_"):
        match += _seq(prefix + "%d.png", 1, 6)
    for board in ("1right", "2right", "4right", "6right", "hinge"):
        match.append(board + "_2.png")
    match += _seq("normal_stance_%d.png", 1, STANCE_PICTURES) + _seq("big_stance_%d.png", 1, STANCE_PICTURES)
    match += _seq("normal_drive_%d.png", 1, DRIVE_PICTURES) + _seq("big_drive_%d.png", 1, DRIVE_PICTURES)
    match += _seq("normal_loft_%d.png", 1, LOFT_PICTURES) + _seq("big_loft_%d.png", 1, LOFT_PICTURES)
    match += _seq("normal_before_action_%d.png", 1, 2)
    ladder = _seq("challenge_%d.png", 1, 25) + ["challenge_coming_soon.png"] + _seq("lock_%d.png", 0, 4)
    out = {}
    for group, names in (("start", start), ("match", match), ("ladder", ladder)):
        for n in names:
            out.setdefault(n, group)
    return out


def _files():
    names = [
        "bg.png", "kavro_main_menu.png", "white-patch.png", "quit_game.png", "setings_bg_Patch.png",
        "help_all_Powerups.png", "energy_patch.png", "SHOP_bg.png", "coin_box.png", "coin_box_select.png",
        "bag_of_coins.png", "bag_of_coins_2.png", "bag_of_coins_3.png", "stadium-image.png", "stadium-crowd.png",
        "top_patch.png", "kavro.png", "text_patch.png", "awesome_text.png", "challenge_text.png",
        "powerup_board.png", "power_up_patch.png", "play_button.png", "extra_life.png", "2x.png",
        "easy_balls.png", "easy_balls_disable.png", "all_four.png", "all_four_disable.png", "all_six.png",
        "all_six_disable.png", "quit_endless.png", "save_me_text.png", "energy_patch.png", "coins_patch.png",
        "level-complete_bg_patch.png", "tutorial_popup.png", "setting_button.png", "light_on.png",
        "light_off.png", "numbers.png",
        "crosspromo/cp_banner_tlpz.jpg", "crosspromo/cp_banner_skyhero.jpg",
        "crosspromo/cp_banner_kartrace.jpg", "crosspromo/btn_get_later.png", "crosspromo/btn_play_now.png",
    ]
    names += _seq("help_powerup_%d.png", 1, 9)
    names += _seq("bubble/bubble_%d.png", 1, 5) + _seq("bubble/bubble%d.png", 1, 7)
    # Full-width animation strips, cut by the game to (0, 0, screen width, picture height).
    for prefix in FULL_WIDTH_PREFIXES:
        names += _seq(prefix + "%d.png", 1, 8)
    for sheet in ALL_SHEETS:
        names += [sheet + ".plist", sheet + ".png"]
    names += FONTS + SOUNDS + SHAPE_FILES
    return sorted(set(names))


FRAMES = _frames()      # frame name -> "start", "match" or "ladder"
FILES = _files()        # every file the game opens by name
