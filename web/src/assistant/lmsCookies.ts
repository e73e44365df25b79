// The learning platform's session cookies as the user pastes them: a bare value, "name=value" or
// a whole cookie line. What goes to the service is one clean value per cookie.
export const SESSION_COOKIE = 'd2lSessionVal';
export const SECURE_COOKIE = 'd2lSecureSessionVal';

function escapeRegExp(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

// A value ends at its first ";", whitespace or control character, so a paste can add no cookie
// pairs or line breaks to the text sent.
function firstToken(text: string): string {
  const end = text.search(/[;\s\u0000-\u001f\u007f]/);
  return end < 0 ? text : text.slice(0, end);
}

export function cleanCookieValue(pasted: string, name: string): string {
  let text = pasted.trim();
  if (text.endsWith(';')) text = text.slice(0, -1);
  const named = new RegExp(`${escapeRegExp(name)}\\s*=\\s*([^;\\s]*)`).exec(text);
  let value: string;
  if (named) value = named[1];
  else if (text.includes('=')) value = text.slice(text.lastIndexOf('=') + 1).trim();
  else value = text;
  return firstToken(value);
}

/** The cookie text for the service; null without a first value. */
export function cookieText(first: string, second: string): string | null {
  const session = cleanCookieValue(first, SESSION_COOKIE);
  if (session === '') return null;
  const secure = cleanCookieValue(second, SECURE_COOKIE);
  return `${SESSION_COOKIE}=${session}${secure === '' ? '' : `; ${SECURE_COOKIE}=${secure}`}`;
}
