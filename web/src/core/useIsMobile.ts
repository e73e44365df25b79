import { useEffect, useState } from 'react';

export const MOBILE_QUERY = '(max-width: 799px)';
const MOBILE_BELOW = 800;

const narrow = () => window.innerWidth < MOBILE_BELOW;

/** True while the window is narrower than 800 pixels. */
export function useIsMobile(): boolean {
  const [mobile, setMobile] = useState(narrow);

  useEffect(() => {
    if (typeof window.matchMedia === 'function') {
      const query = window.matchMedia(MOBILE_QUERY);
      const onChange = (event: MediaQueryListEvent) => setMobile(event.matches);
      if (typeof query.addEventListener === 'function') {
        query.addEventListener('change', onChange);
        return () => query.removeEventListener('change', onChange);
      }
      // Older engines only know the listener form.
      query.addListener(onChange);
      return () => query.removeListener(onChange);
    }
    const onResize = () => setMobile(narrow());
    window.addEventListener('resize', onResize);
    return () => window.removeEventListener('resize', onResize);
  }, []);

  return mobile;
}
