import './startFonts';
import { bootstrap } from './bootstrap';

void bootstrap();
