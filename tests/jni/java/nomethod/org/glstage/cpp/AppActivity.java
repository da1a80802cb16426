package org.glstage.cpp;

// An activity without the agreement method (an older host): nothing may reach it.
public class AppActivity {
    public static AppActivity current = new AppActivity();
    public static int calls = 0;

    public static Object rtnActivity() {
        return current;
    }

    public void isUserAgree(boolean agree) {
        calls++;
    }
}
