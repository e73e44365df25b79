// A date format made on first use. The page's first Intl format pays for the locale data's set-up
// (10-20 ms in WebKit): made when a module is evaluated, that cost fell inside the core module's
// evaluation at every start, before the first paint. Made on first use, it falls where a page first
// shows such a date, after the start.
export function lazyDateFormat(locale: string, options?: Intl.DateTimeFormatOptions): Pick<Intl.DateTimeFormat, 'format'> {
  let made: Intl.DateTimeFormat | undefined;
  return { format: (date) => (made ??= new Intl.DateTimeFormat(locale, options)).format(date) };
}
